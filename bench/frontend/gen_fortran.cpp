// Writes a large fixed-form Fortran program for timing the front end:
// gen_fortran DIR [units] [nests per unit] [files].
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Units sharing a remainder by 7 share a COMMON block, so S0, S7 and S14 all work on /WORK0/.
void unit(std::ostream& o, int u, int nests) {
  o << "      SUBROUTINE S" << u << "(A, B, N)\n"
    << "      INTEGER N, I, J, K\n"
    << "      PARAMETER (M = 64)\n"
    << "      DOUBLE PRECISION A(N,N), B(N,N), S, W(M)\n"
    << "      COMMON /WORK" << (u % 7) << "/ W\n"
    << "      S = 0.0D0\n";
  for (int n = 0; n < nests; ++n) {
    // Steps of ten keep the labels within one unit distinct. The default 8 nests use 100 to 170,
    // three digits that fill columns 3 to 5 of the label field.
    int l = 100 + n * 10;
    // Both outer loops end on the one labelled CONTINUE, while the K loop runs downward and closes
    // with END DO.
    o << "CPRG private(K)\n"
      << "      DO " << l << " J = 2, N-1\n"
      << "        DO " << l << " I = 2, N-1\n"
      << "          A(I,J) = 0.25D0 * (B(I-1,J) + B(I+1,J) + B(I,J-1)\n"
      << "     &           + B(I,J+1)) + W(MOD(I, M) + 1)\n"
      << "          S = S + A(I,J)\n"
      << "          IF (A(I,J) .GT. 1.0D3) THEN\n"
      << "            A(I,J) = 1.0D3\n"
      << "          ELSE IF (A(I,J) .LT. -1.0D3) THEN\n"
      << "            A(I,J) = -1.0D3\n"
      << "          END IF\n"
      << "  " << l << "   CONTINUE\n"
      << "      DO K = N, 1, -1\n"
      << "        B(K,1) = B(K,2) * S\n"
      << "      END DO\n";
  }
  o << "      WRITE (6, *) 'S" << u << "', S\n"
    << "      END\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_fortran DIR [units] [nests per unit] [files]\n");
    return 1;
  }
  std::string dir = argv[1];
  int units = argc > 2 ? std::atoi(argv[2]) : 400;
  int nests = argc > 3 ? std::atoi(argv[3]) : 8;
  int files = argc > 4 ? std::atoi(argv[4]) : 20;
  // atoi gives 0 for text that is not a number, which stops here for units and files; zero nests
  // is allowed.
  if (units < 1 || nests < 0 || files < 1) return 1;
  {
    std::ofstream m(dir + "/main.f");
    m << "      PROGRAM BENCH\n"
      << "      PARAMETER (N = 500)\n"
      << "      DOUBLE PRECISION A(N,N), B(N,N)\n";
    for (int u = 0; u < units; ++u) m << "      CALL S" << u << "(A, B, N)\n";
    m << "      END\n";
    if (!m) return 1;
  }
  for (int f = 0; f < files; ++f) {
    std::ofstream o(dir + "/part" + std::to_string(f) + ".f");
    // Units are dealt round robin: with 20 files, part3.f holds S3, S23, S43 and so on. Files
    // beyond the number of units come out empty.
    for (int u = f; u < units; u += files) unit(o, u, nests);
    if (!o) return 1;
  }
  // Each nest writes three DO loops, so the defaults report 400 * 8 * 3 = 9600. The extra file is
  // main.f.
  std::printf("%d units, %d loops in %d files\n", units, units * nests * 3, files + 1);
  return 0;
}
