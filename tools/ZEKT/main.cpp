// ZEKT: writes a database as SQL text, or runs an SQL script against it.
#include "dbutil/zekt_main.h"

int main(int argc, char** argv) { return txm::dbutil::zekt_main(argc, argv); }
