// Writes quillbox(1) to standard output, for the build to install; needs no display.

#include <iostream>

#include "app/core/editor_manual.h"

int main() {
    std::cout << quillbox::editor_man_page();
    return std::cout ? 0 : 1;
}
