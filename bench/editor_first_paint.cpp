// Not a benchmark: the editor's program itself, started as its installed program is, ending
// at its window's first paint (see first_paint.h). Its configuration directory is whatever
// APPDATA names, as for the editor.

#include "app/ui/editor_program.h"
#include "bench/first_paint.h"

FIRST_PAINT_WATCH

int main(int argc, char** argv) {
    return quillbox::run_editor(argc, argv);
}
