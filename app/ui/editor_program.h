#pragma once

// The editor program: its command line, its one window and its event loop. The program's
// own main() only calls it, and so does the start-up benchmark, which times the same start.

namespace quillbox {

// Runs the editor with the program's arguments; returns its exit code.
int run_editor(int argc, char** argv);

}  // namespace quillbox
