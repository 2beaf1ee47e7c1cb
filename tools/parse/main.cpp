// parse: reads one Fortran source into its .dep work file.
#include "frontend/commands.h"

int main(int argc, char** argv) { return txm::frontend::run_parse(argc, argv); }
