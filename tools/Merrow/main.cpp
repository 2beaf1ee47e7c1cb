// Merrow: joins the .dep work files of a project into the program database.
#include "frontend/commands.h"

int main(int argc, char** argv) { return txm::frontend::run_merrow(argc, argv); }
