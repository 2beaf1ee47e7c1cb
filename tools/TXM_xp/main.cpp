// TXM_xp: the data-distribution and loop-parallelisation expert.
#include "expert/main_sequence.h"

int main(int argc, char** argv) { return txm::expert::run_expert(argc, argv, txm::expert::kExpertBuildSettings); }
