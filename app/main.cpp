// The editor's entry point: one window, its event loop, and the folder a launcher hands over.

#include "app/ui/editor_program.h"

int main(int argc, char** argv) {
    return quillbox::run_editor(argc, argv);
}
