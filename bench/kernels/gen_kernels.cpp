// Writes a program shaped like a kernel benchmark: the main unit's timing
// loop calls KERNEL, one routine of many small loop kernels over arrays in
// COMMON (one- and two-dimensional, shifted indices, recurrences, sums), so
// that the loop holding the call carries every access of KERNEL.
// gen_kernels DIR [kernels]; 40 kernels give the calling loop about 1,200
// accesses.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char* const vec[] = {"X", "Y", "Z", "U", "V", "W", "G", "XX"};
const char* const mat[] = {"PX", "CX", "VY", "VH"};

std::string v(int k, int s) { return vec[(k + s) % 8]; }
std::string m(int k, int s) { return mat[(k + s) % 4]; }

// Straight-line set-up before a kernel: accesses of KERNEL's body, which
// the calling loop's copy holds.
void setup(std::ostream& o, int k) {
  for (int s = 0; s < 6; ++s)
    o << "      " << v(k, s) << "(K+" << s << ") = " << v(k, s + 1) << "(K) + " << v(k, s + 2) << "(K+" << s
      << ") * " << m(k, s) << "(" << (s + 1) << ",K+" << s << ")\n";
}

void kernel(std::ostream& o, int k) {
  int label = 1000 + 10 * k;
  setup(o, k);
  switch (k % 5) {
    case 0:  // a stencil over vectors
      o << "      DO " << label << " I = 2, N-1\n";
      for (int s = 0; s < 6; ++s)
        o << "        " << v(k, s) << "(I) = Q + " << v(k, s + 1) << "(I-1) * " << v(k, s + 2) << "(I+1)\n"
          << "     &     + R * " << v(k, s + 3) << "(I)\n";
      o << " " << label << " CONTINUE\n";
      break;
    case 1:  // a two-dimensional sweep
      o << "      DO " << label << " J = 2, M-1\n"
        << "      DO " << label << " I = 2, N-1\n";
      for (int s = 0; s < 5; ++s)
        o << "        " << m(k, s) << "(J,I) = " << m(k, s + 1) << "(J-1,I) + " << m(k, s + 2) << "(J,I-1)\n"
          << "     &     * " << m(k, s + 3) << "(J+1,I) + " << v(k, s) << "(I)\n";
      o << " " << label << " CONTINUE\n";
      break;
    case 2:  // a sum
      o << "      S = 0.0\n"
        << "      DO " << label << " I = 1, N\n";
      for (int s = 0; s < 6; ++s) o << "        S = S + " << v(k, s) << "(I) * " << v(k, s + 4) << "(I)\n";
      o << " " << label << " CONTINUE\n"
        << "      " << v(k, 7) << "(1) = S\n";
      break;
    case 3:  // a first-order recurrence
      o << "      DO " << label << " I = 2, N\n";
      for (int s = 0; s < 5; ++s)
        o << "        " << v(k, s) << "(I) = " << v(k, s) << "(I-1) * " << v(k, s + 1) << "(I) + "
          << v(k, s + 2) << "(I)\n";
      o << " " << label << " CONTINUE\n";
      break;
    default:  // vectors against matrix columns
      o << "      DO " << label << " J = 1, M\n"
        << "      DO " << label << " I = 1, N\n";
      for (int s = 0; s < 5; ++s)
        o << "        " << m(k, s) << "(J,I) = " << m(k, s) << "(J,I) + " << v(k, s) << "(I) * "
          << v(k, s + 1) << "(I)\n";
      o << " " << label << " CONTINUE\n";
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_kernels DIR [kernels]\n");
    return 1;
  }
  int kernels = argc > 2 ? std::atoi(argv[2]) : 40;
  if (kernels < 1) return 1;
  const char* common =
      "      PARAMETER (N = 1001, M = 25)\n"
      "      REAL X(N), Y(N), Z(N), U(N), V(N), W(N), G(N), XX(N)\n"
      "      REAL PX(M,N), CX(M,N), VY(M,N), VH(M,N)\n"
      "      COMMON /VECS/ X, Y, Z, U, V, W, G, XX\n"
      "      COMMON /MATS/ PX, CX, VY, VH\n";
  std::ofstream o(std::string(argv[1]) + "/kernels.f");
  o << "      PROGRAM KERNELS\n" << common
    << "      DO 10 I = 1, N\n"
    << "        X(I) = 0.0\n        Y(I) = 1.0\n        Z(I) = 2.0\n        U(I) = 0.5\n"
    << "        V(I) = 0.25\n        W(I) = 0.125\n        G(I) = 1.5\n        XX(I) = 3.0\n"
    << "   10 CONTINUE\n"
    << "      DO 20 L = 1, 10\n"
    << "        CALL KERNEL(L)\n"
    << "   20 CONTINUE\n"
    << "      T = X(1) + PX(1,1)\n"
    << "      WRITE (6, *) T\n"
    << "      END\n\n"
    << "      SUBROUTINE KERNEL(K)\n" << common
    << "      INTEGER K\n      REAL Q, R, S\n      Q = 0.5 * K\n      R = 0.25\n";
  for (int k = 0; k < kernels; ++k) kernel(o, k);
  o << "      END\n";
  if (!o) return 1;
  std::printf("%d kernels\n", kernels);
  return 0;
}
