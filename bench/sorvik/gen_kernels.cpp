// Writes a program shaped like a suite of numerical kernels timed in a
// repetition loop: the main program's loop calls one routine that holds
// every kernel, each a loop nest of one to three levels over arrays in
// COMMON, with stencils, recurrences, reductions and long right-hand sides,
// and after each kernel a call of a checking routine that sums the array
// it is given. gen_kernels DIR [kernels] [statements per kernel] [reads
// per statement]: the defaults give 24 kernels and over 1,000 accesses in
// the routine.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kCommon =
    "      INTEGER N, M\n"
    "      PARAMETER (N = 1001, M = 101)\n"
    "      DOUBLE PRECISION X(N), Y(N), Z(N), U(N), V(N), W(N), G(N), H(N)\n"
    "      DOUBLE PRECISION P(4,M), B(M,M), C(M,M), D(M,M), ZA(M,7), ZB(M,7)\n"
    "      DOUBLE PRECISION Q, R, T, S, A1, A2\n"
    "      COMMON /SPACE1/ X, Y, Z, U, V, W, G, H\n"
    "      COMMON /SPACE2/ P, B, C, D, ZA, ZB\n"
    "      COMMON /SPACE3/ Q, R, T, S, A1, A2\n";

// Work arrays every routine declares, as a shared include file would.
std::string work_arrays() {
  std::string t;
  for (int b = 0; b < 8; ++b) {
    std::string names;
    for (int a = 0; a < 6; ++a) names += std::string(a ? ", " : "") + "WK" + std::to_string(b * 6 + a);
    t += "      DOUBLE PRECISION " + names + "\n";
    for (int a = 0; a < 6; ++a) t += "      DIMENSION WK" + std::to_string(b * 6 + a) + "(0:M,4)\n";
    t += "      COMMON /WORK" + std::to_string(b) + "/ " + names + "\n";
  }
  return t;
}

const char* const kVectors[] = {"X", "Y", "Z", "U", "V", "W", "G", "H"};
const char* const kMatrices[] = {"B", "C", "D"};

// One read of a kernel of the given depth: vectors in 1-D kernels, matrices
// and the banded arrays in the others, with offsets that make stencils.
std::string read(int kernel, int depth, int r) {
  int off = (kernel + r) % 5 - 2;
  std::string o = off == 0 ? "" : (off > 0 ? "+" : "") + std::to_string(off);
  if (depth == 1) return std::string(kVectors[(kernel * 3 + r) % 8]) + "(K" + o + ")";
  if (r % 4 == 3) return "ZA(J" + o + "," + std::to_string(1 + (kernel + r) % 7) + ")";
  return std::string(kMatrices[(kernel + r) % 3]) + "(J" + o + ",I)";
}

void kernel(std::ostream& o, int k, int statements, int reads) {
  int depth = 1 + k % 3;
  int label = 100 + 10 * k;
  o << "C     Kernel " << k + 1 << "\n";
  if (depth == 3) o << "      DO " << label << " L = 1, 4\n";
  if (depth >= 2) o << "      DO " << label << " I = 2, M - 2\n";
  o << "      DO " << label << (depth == 1 ? " K = 3, N - 2\n" : " J = 3, M - 2\n");
  for (int s = 0; s < statements; ++s) {
    std::string lhs = depth == 1 ? std::string(kVectors[(k + s) % 8]) + "(K)"
                                 : std::string(kMatrices[(k + s) % 3]) + "(J,I)";
    if (s == statements - 1 && k % 4 == 0) {
      o << "        Q = Q + " << read(k, depth, 0) << " * " << read(k, depth, 1) << "\n";
      continue;
    }
    o << "        " << lhs << " = ";
    for (int r = 0; r < reads; ++r) {
      if (r) o << (r % 3 == 0 ? "\n     &      + " : r % 2 ? " * " : " + ");
      o << read(k, depth, r + s);
    }
    o << "\n";
  }
  o << "  " << label << " CONTINUE\n";
  o << "      CALL CHECK(" << (depth == 1 ? kVectors[k % 8] : kMatrices[k % 3]) << ", " << (depth == 1 ? "N" : "M * M")
    << ", " << k + 1 << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_kernels DIR [kernels] [statements per kernel] [reads per statement]\n");
    return 1;
  }
  std::string dir = argv[1];
  int kernels = argc > 2 ? std::atoi(argv[2]) : 24;
  int statements = argc > 3 ? std::atoi(argv[3]) : 6;
  int reads = argc > 4 ? std::atoi(argv[4]) : 7;
  if (kernels < 1 || statements < 1 || reads < 1) return 1;
  std::ostringstream m;
  const std::string common = kCommon + work_arrays();
  // Three passes over the kernels, as for three vector lengths.
  m << "      PROGRAM KERNELS\n" << common << "      INTEGER LOOP, JR\n"
    << "      Q = 0.0D0\n      R = 0.5D0\n      T = 0.25D0\n"
    << "      DO 10 JR = 1, 3\n      DO 10 LOOP = 1, 10\n        CALL KERNEL\n   10 CONTINUE\n"
    << "      WRITE (6, *) Q, X(1), B(1,1)\n      END\n\n"
    << "      SUBROUTINE KERNEL\n" << common << "      INTEGER I, J, K, L\n";
  for (int k = 0; k < kernels; ++k) kernel(m, k, statements, reads);
  m << "      RETURN\n      END\n\n"
    << "      SUBROUTINE CHECK(A, L, K)\n" << common << "      INTEGER L, K, I\n      DOUBLE PRECISION A(L)\n"
    << "      DO 10 I = 1, L\n        S = S + A(I) * K\n        IF (A(I) .GT. 1.0D10) A(I) = 1.0D10\n   10 CONTINUE\n"
    << "      RETURN\n      END\n";
  std::ofstream f(dir + "/kernels.f");
  f << m.str();
  if (!f) return 1;
  std::printf("%d kernels, %d accesses in the routine\n", kernels, kernels * statements * (reads + 1));
  return 0;
}
