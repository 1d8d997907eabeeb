#include "frischblatt/app/shell.hpp"

int main(int argc, char** argv) {
    return frischblatt::programm(argc, argv);
}
