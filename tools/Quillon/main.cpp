// Quillon: writes the user's saved loop comments into the sources.
#include "quillon/quillon_main.h"

int main(int argc, char** argv) { return txm::quillon::run_quillon(argc, argv); }
