// Sorvik: the dependence analyser, run before the expert.
#include "analyser/main_sequence.h"

int main(int argc, char** argv) { return txm::analyser::run_sorvik(argc, argv); }
