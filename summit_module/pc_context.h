#pragma once

// pc_context: machine and project context for requests to the AI specialists.
//
// Machine side:
//   get_recommended_build_description()  the build this machine should download
//   collect_pc_context(include_processes) system, user, folders, safe environment, hardware
//   format_context_for_prompt(context)    that context as prompt lines
// Project side:
//   collect_project_context(path, limits) name, kind, files, bounded contents, git state
//   write_project_context(path, limits, out) that record written out as the scan builds it
//   get_project_directory_contents(path)  the folder's entries as indented lines
// No operation here throws: each part that cannot be measured or read answers its default.

#include "summit_module/directory_listing.h"
#include "summit_module/hardware_profile.h"
#include "summit_module/machine_context.h"
#include "summit_module/project_context_writer.h"
#include "summit_module/project_scanner.h"
#include "summit_module/prompt_format.h"
#include "summit_module/version.h"
