#include "frischblatt/app/shell/shell.hpp"

int main(int argc, char** argv) {
    return frischblatt::programm(argc, argv);
}
