// Writes a program that reaches one small loop along many call paths: the
// main unit calls A K times, A calls B K times, B calls T K times, and T
// holds the loop. gen_callpaths DIR [K].
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void caller(std::ostream& o, const std::string& head, const std::string& callee, int calls) {
  o << head << "\n      REAL X(100)\n      COMMON /DATA/ X\n";
  for (int c = 0; c < calls; ++c) o << "      CALL " << callee << "(X, " << (c + 1) << ")\n";
  o << "      END\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int calls = argc > 2 ? std::atoi(argv[2]) : 16;
  std::ofstream o(std::string(argv[1]) + "/callpaths.f");
  o << "      PROGRAM MAIN\n      REAL X(100)\n      COMMON /DATA/ X\n";
  for (int c = 0; c < calls; ++c) o << "      CALL A(X, " << (c + 1) << ")\n";
  o << "      END\n";
  caller(o, "      SUBROUTINE A(Y, K)\n      REAL Y(100)", "B", calls);
  caller(o, "      SUBROUTINE B(Y, K)\n      REAL Y(100)", "T", calls);
  o << "      SUBROUTINE T(Y, K)\n      REAL Y(100)\n      S = 0.0\n"
    << "      DO 10 I = 2, 100\n        Y(I) = Y(I-1) + K\n        S = S + Y(I)\n   10 CONTINUE\n"
    << "      END\n";
  return o ? 0 : 1;
}
