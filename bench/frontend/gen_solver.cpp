// Writes a program shaped like a block-tridiagonal flow solver: an include
// file of sizes and COMMON fields, one source per routine (initial field,
// right-hand sides, three line solves with unrolled 5x5 block arithmetic,
// update, error norms) and a main program stepping in time.
// gen_solver DIR [scale]: scale multiplies the unrolled blocks; the default
// 6 gives about 3,800 lines in 20 files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each generated unit includes this text, so the COMMON blocks have the same layout everywhere.
// The work arrays FJAC, NJAC and LHS hold one line and are sized by NX alone, yet the Y and Z
// solves run the same index up to NY and NZ. The three sizes therefore have to stay equal, or at
// least NX the largest.
const char* const kHeader =
    "      INTEGER NX, NY, NZ, NSTEP\n"
    "      PARAMETER (NX = 24, NY = 24, NZ = 24, NSTEP = 60)\n"
    "      DOUBLE PRECISION U(5,0:NX,0:NY,0:NZ), RHS(5,0:NX,0:NY,0:NZ)\n"
    "      DOUBLE PRECISION FORC(5,0:NX,0:NY,0:NZ), QS(0:NX,0:NY,0:NZ)\n"
    "      DOUBLE PRECISION RHO(0:NX,0:NY,0:NZ), SQ(0:NX,0:NY,0:NZ)\n"
    "      DOUBLE PRECISION FJAC(5,5,0:NX), NJAC(5,5,0:NX)\n"
    "      DOUBLE PRECISION LHS(5,5,3,0:NX)\n"
    "      DOUBLE PRECISION DT, DX1, DX2, DY1, DY2, DZ1, DZ2, C1, C2, C3, C4\n"
    "      DOUBLE PRECISION TX1, TX2, TY1, TY2, TZ1, TZ2, XCE(5,13)\n"
    "      COMMON /FIELDS/ U, RHS, FORC, QS, RHO, SQ\n"
    "      COMMON /WORK/ FJAC, NJAC, LHS\n"
    "      COMMON /CONSTS/ DT, DX1, DX2, DY1, DY2, DZ1, DZ2, C1, C2, C3, C4,\n"
    "     &                TX1, TX2, TY1, TY2, TZ1, TZ2, XCE\n";

// Writes declarations only, so a caller can add declarations of its own straight after it, before
// its first executable statement. Fortran demands that order. Empty args leave out the
// parentheses.
void head(std::ostream& o, const std::string& name, const std::string& args = "") {
  o << "      SUBROUTINE " << name << (args.empty() ? "" : "(" + args + ")") << "\n"
    << "      INCLUDE 'fields.h'\n"
    << "      INTEGER I, J, K, M, N\n"
    << "      DOUBLE PRECISION T1, T2, T3, RI, RJ, RK\n";
}

// One sweep over the interior, for each component a stencil with
// second differences in every direction.
void stencil_sweep(std::ostream& o, const std::string& d1, const std::string& d2) {
  // The loops stay between 1 and the size minus 1 because the stencil reads one neighbour on each
  // side, which at the ends are the boundary planes. The increments add to what RHS already holds,
  // so sweeps accumulate. d1 and d2 are pasted in as Fortran variable names, not values. After the
  // M loop each point also refreshes RHO, SQ and QS from U, dividing by U(1,I,J,K), which must not
  // be zero.
  o << "      DO K = 1, NZ - 1\n        DO J = 1, NY - 1\n          DO I = 1, NX - 1\n"
    << "            DO M = 1, 5\n"
    << "              RHS(M,I,J,K) = RHS(M,I,J,K) + " << d1 << " *\n"
    << "     &          (U(M,I+1,J,K) - 2.0D0 * U(M,I,J,K) + U(M,I-1,J,K))\n"
    << "     &          + " << d2 << " * (U(M,I,J+1,K) - 2.0D0 * U(M,I,J,K)\n"
    << "     &          + U(M,I,J-1,K)) + C4 * (U(M,I,J,K+1) - 2.0D0 *\n"
    << "     &          U(M,I,J,K) + U(M,I,J,K-1))\n"
    << "            END DO\n"
    << "            T1 = 1.0D0 / U(1,I,J,K)\n"
    << "            RHO(I,J,K) = T1\n"
    << "            SQ(I,J,K) = 0.5D0 * (U(2,I,J,K) * U(2,I,J,K) + U(3,I,J,K) *\n"
    << "     &          U(3,I,J,K) + U(4,I,J,K) * U(4,I,J,K)) * T1\n"
    << "            QS(I,J,K) = SQ(I,J,K) * T1\n"
    << "          END DO\n        END DO\n      END DO\n";
}

// Overwrites RHS on the whole grid, boundary planes included. It has to be called first in each
// time step, since the later right-hand side routines only add to or scale what is there.
void rhs_init(std::ostream& o) {
  head(o, "RHSINI");
  o << "      DO K = 0, NZ\n        DO J = 0, NY\n          DO I = 0, NX\n"
    << "            DO M = 1, 5\n              RHS(M,I,J,K) = FORC(M,I,J,K)\n            END DO\n"
    << "          END DO\n        END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// The direction goes into the routine's name only; RHSX, RHSY and RHSZ have the same body.
void rhs_sweeps(std::ostream& o, const std::string& dir, int scale) {
  head(o, "RHS" + dir);
  // The two remainders vary the coefficients with a period of six sweeps: r = 0 takes TX2 and TY2,
  // r = 1 takes DX1 and DY1, r = 2 takes TX2 and DY1, r = 3 takes DX1 and TY2. The default scale
  // of 6 writes 12 sweeps.
  for (int r = 0; r < 2 * scale; ++r) stencil_sweep(o, r % 2 ? "DX1" : "TX2", r % 3 ? "DY1" : "TY2");
  o << "      RETURN\n      END\n";
}

// Fourth-order dissipation, one component at a time, then the time step.
void rhs_dissipation(std::ostream& o) {
  // The stencil reaches two points to either side in I, so the loops keep to 2 up to the size
  // minus 2. The component is written as a constant, which gives five separate loop nests instead
  // of an inner M loop.
  head(o, "RHSDIS");
  for (int m = 1; m <= 5; ++m) {
    o << "      DO K = 2, NZ - 2\n        DO J = 2, NY - 2\n          DO I = 2, NX - 2\n"
      << "            RHS(" << m << ",I,J,K) = RHS(" << m << ",I,J,K) - DZ2 *\n"
      << "     &          (U(" << m << ",I-2,J,K) - 4.0D0 * U(" << m << ",I-1,J,K) + 6.0D0 *\n"
      << "     &          U(" << m << ",I,J,K) - 4.0D0 * U(" << m << ",I+1,J,K) + U(" << m << ",I+2,J,K))\n"
      << "          END DO\n        END DO\n      END DO\n";
  }
  // Scales the complete sum by DT, so it must follow every sweep that adds to RHS; a term added
  // later would miss the factor. These loops cover the wider range from 1, the same one ADDU adds
  // to U.
  o << "      DO K = 1, NZ - 1\n        DO J = 1, NY - 1\n          DO I = 1, NX - 1\n"
    << "            DO M = 1, 5\n              RHS(M,I,J,K) = RHS(M,I,J,K) * DT\n            END DO\n"
    << "          END DO\n        END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// C = C - A * B for 5x5 blocks, unrolled as such solvers write it.
void block_multiply(std::ostream& o, const std::string& a, const std::string& b, const std::string& c) {
  // Writes 25 assignments of two lines each, 50 lines a call. a, b and c are names of Fortran
  // arrays, and c must differ from a and b, because its elements change while the others are still
  // being read.
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      o << "        " << c << "(" << i << "," << j << ") = " << c << "(" << i << "," << j << ")";
      for (int k = 1; k <= 5; ++k) {
        // The line breaks before the third product, with the ampersand in column 6 as fixed form
        // wants for a continuation. For two-letter names the unbroken statement would take 115
        // columns, past the limit of 72; split, its parts take 61 and 60.
        o << (k == 3 ? "\n     &" : "") << " - " << a << "(" << i << "," << k << ")*" << b << "(" << k << "," << j
          << ")";
      }
      o << "\n";
    }
}

// Gaussian elimination of one 5x5 block with its right-hand side, unrolled.
void block_solve(std::ostream& o, const std::string& l, const std::string& r) {
  // Each pivot p clears its column in all other rows, above as well as below, so r ends up holding
  // the solution with no back substitution. There is no row exchange: every pivot has to be
  // nonzero when its turn comes. The five pivots write 30, 25, 20, 15 and 10 lines, 100 in all.
  for (int p = 1; p <= 5; ++p) {
    o << "        T1 = 1.0D0 / " << l << "(" << p << "," << p << ")\n";
    // Starts right of the pivot, since column p is not read again after this step and need not be
    // set to 1 or 0. For p = 5 nothing is left to scale but r.
    for (int j = p + 1; j <= 5; ++j) o << "        " << l << "(" << p << "," << j << ") = " << l << "(" << p << "," << j << ") * T1\n";
    o << "        " << r << "(" << p << ") = " << r << "(" << p << ") * T1\n";
    for (int i = 1; i <= 5; ++i) {
      // The pivot row is already scaled; subtracting a multiple of it from itself would spoil it.
      if (i == p) continue;
      o << "        T2 = " << l << "(" << i << "," << p << ")\n";
      for (int j = p + 1; j <= 5; ++j)
        o << "        " << l << "(" << i << "," << j << ") = " << l << "(" << i << "," << j << ") - T2*" << l << "("
          << p << "," << j << ")\n";
      o << "        " << r << "(" << i << ") = " << r << "(" << i << ") - T2*" << r << "(" << p << ")\n";
    }
  }
}

// Gives the name of the Fortran constant, not its value, so the loop bounds follow a change of
// sizes in fields.h. Anything other than X or Y counts as Z.
std::string extent(const std::string& dir) { return dir == "X" ? "NX" : dir == "Y" ? "NY" : "NZ"; }

// The flux Jacobians and the three block diagonals along every line.
void solve_lhs(std::ostream& o, const std::string& dir) {
  head(o, dir + "LHS");
  const std::string n = extent(dir);
  o << "      DO K = 1, NZ - 1\n      DO J = 1, NY - 1\n"
    << "      DO I = 0, " << n << "\n"
    << "        T1 = RHO(I,J,K)\n        T2 = T1 * T1\n"
    << "        FJAC(1,1,I) = 0.0D0\n        FJAC(1,2,I) = 1.0D0\n"
    << "        FJAC(2,1,I) = -(U(2,I,J,K) * T2 * U(2,I,J,K)) + C2 * QS(I,J,K)\n"
    << "        FJAC(2,2,I) = (2.0D0 - C2) * (U(2,I,J,K) / U(1,I,J,K))\n"
    << "        FJAC(3,1,I) = -(U(2,I,J,K) * U(3,I,J,K)) * T2\n"
    << "        FJAC(5,1,I) = (C2 * 2.0D0 * SQ(I,J,K) - C1 * U(5,I,J,K)) *\n"
    << "     &      (U(2,I,J,K) * T2)\n"
    << "        NJAC(2,2,I) = C3 * C4 * T1\n        NJAC(5,5,I) = C1 * C4 * T1\n"
    << "      END DO\n"
    << "      DO I = 1, " << n << " - 1\n"
    << "        DO M = 1, 5\n          DO N = 1, 5\n"
    << "            LHS(M,N,1,I) = -DT * TX1 * FJAC(M,N,I-1)\n"
    << "     &          - DT * TX2 * NJAC(M,N,I-1)\n"
    << "            LHS(M,N,2,I) = DT * 2.0D0 * TX2 * NJAC(M,N,I)\n"
    << "            LHS(M,N,3,I) = DT * TX1 * FJAC(M,N,I+1)\n"
    << "     &          - DT * TX2 * NJAC(M,N,I+1)\n"
    << "          END DO\n          LHS(M,M,2,I) = LHS(M,M,2,I) + 1.0D0\n        END DO\n"
    << "      END DO\n      END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// Forward elimination along the lines, unrolled block arithmetic.
void solve_forward(std::ostream& o, const std::string& dir, int scale) {
  head(o, dir + "FWD");
  // Must come directly after the head, ahead of the first DO.
  o << "      DOUBLE PRECISION AA(5,5), BB(5,5), CC(5,5), R(5)\n";
  // Copies the three blocks and the right-hand side of a point into local arrays, which the
  // unrolled statements then change; LHS itself stays as the LHS routine left it.
  o << "      DO K = 1, NZ - 1\n      DO J = 1, NY - 1\n"
    << "      DO I = 1, " << extent(dir) << " - 1\n"
    << "        DO M = 1, 5\n          R(M) = RHS(M,I,J,K)\n          DO N = 1, 5\n"
    << "            AA(M,N) = LHS(M,N,1,I)\n            BB(M,N) = LHS(M,N,2,I)\n            CC(M,N) = LHS(M,N,3,I)\n"
    << "          END DO\n        END DO\n";
  // BB and R are not reloaded between repetitions, so each one continues from the values the last
  // one left. One repetition writes 150 lines, 50 to multiply and 100 to solve, so the default
  // scale gives 900 in each of the three routines.
  for (int r = 0; r < scale; ++r) {
    block_multiply(o, "AA", "CC", "BB");
    block_solve(o, "BB", "R");
  }
  // Only R goes back to the common arrays; the reduced BB is dropped.
  o << "        DO M = 1, 5\n          RHS(M,I,J,K) = R(M)\n        END DO\n"
    << "      END DO\n      END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// Back substitution, from the far end of each line.
void solve_back(std::ostream& o, const std::string& dir) {
  head(o, dir + "BACK");
  // The loop must run downward: each point uses the finished values at I+1. It starts at the size
  // minus 2 because the last interior point has no interior neighbour beyond it. With size 24 that
  // is 22, which reads 23.
  o << "      DO K = 1, NZ - 1\n      DO J = 1, NY - 1\n"
    << "      DO I = " << extent(dir) << " - 2, 1, -1\n        DO M = 1, 5\n          DO N = 1, 5\n"
    << "            RHS(M,I,J,K) = RHS(M,I,J,K) - LHS(M,N,3,I) * RHS(N,I+1,J,K)\n"
    << "          END DO\n        END DO\n      END DO\n"
    << "      END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// Evaluates for each component a polynomial of fourth degree in each coordinate, in nested form.
// Column 1 of XCE is the constant; XI takes columns 2, 5, 8 and 11, ETA 3, 6, 9 and 12, ZETA 4, 7,
// 10 and 13. At the origin the result is just XCE(M,1). It writes its own opening instead of
// calling head, since its arguments need declaring.
void exact_file(std::ostream& o) {
  o << "      SUBROUTINE EXACT(XI, ETA, ZETA, DTEMP)\n"
    << "      INCLUDE 'fields.h'\n"
    << "      DOUBLE PRECISION XI, ETA, ZETA, DTEMP(5)\n      INTEGER M\n"
    << "      DO M = 1, 5\n"
    << "        DTEMP(M) = XCE(M,1) + XI * (XCE(M,2) + XI * (XCE(M,5) + XI *\n"
    << "     &      (XCE(M,8) + XI * XCE(M,11)))) + ETA * (XCE(M,3) + ETA *\n"
    << "     &      (XCE(M,6) + ETA * (XCE(M,9) + ETA * XCE(M,12)))) + ZETA *\n"
    << "     &      (XCE(M,4) + ZETA * (XCE(M,7) + ZETA * (XCE(M,10) + ZETA *\n"
    << "     &      XCE(M,13))))\n"
    << "      END DO\n      RETURN\n      END\n";
}

void init_file(std::ostream& o) {
  head(o, "INITF");
  o << "      DOUBLE PRECISION TEMP(5)\n";
  // XCE has to be filled before the first call of EXACT, which reads it through COMMON. All
  // coefficients are positive and the coordinates lie between 0 and 1, so U(1,...) starts above
  // zero and the first division by it in the sweeps is defined.
  o << "      DO M = 1, 5\n        DO N = 1, 13\n          XCE(M,N) = 1.0D0 / (M + N)\n        END DO\n      END DO\n"
    << "      DO K = 0, NZ\n        RK = DBLE(K) / DBLE(NZ)\n        DO J = 0, NY\n"
    << "          RJ = DBLE(J) / DBLE(NY)\n          DO I = 0, NX\n            RI = DBLE(I) / DBLE(NX)\n"
    << "            CALL EXACT(RI, RJ, RK, TEMP)\n"
    << "            DO M = 1, 5\n              U(M,I,J,K) = TEMP(M)\n              FORC(M,I,J,K) = 0.0D0\n"
    << "            END DO\n          END DO\n        END DO\n      END DO\n"
    << "      RETURN\n      END\n";
}

// Measures U against the same polynomial that INITF started from, so it relies on XCE still being
// unchanged. The result goes back through the argument RMS, which head only names and the next
// line declares.
void norm_file(std::ostream& o) {
  head(o, "ERRNRM", "RMS");
  o << "      DOUBLE PRECISION RMS(5), TEMP(5), ADD\n"
    << "      DO M = 1, 5\n        RMS(M) = 0.0D0\n      END DO\n"
    << "      DO K = 0, NZ\n        DO J = 0, NY\n          DO I = 0, NX\n"
    << "            CALL EXACT(DBLE(I) / NX, DBLE(J) / NY, DBLE(K) / NZ, TEMP)\n"
    << "            DO M = 1, 5\n              ADD = U(M,I,J,K) - TEMP(M)\n"
    << "              RMS(M) = RMS(M) + ADD * ADD\n            END DO\n"
    << "          END DO\n        END DO\n      END DO\n"
    << "      DO M = 1, 5\n        RMS(M) = SQRT(RMS(M) / (NX * NY * NZ))\n"
    << "        IF (RMS(M) .GT. 1.0D10) THEN\n          WRITE (6, *) 'DIVERGED', M\n"
    << "        ELSE IF (RMS(M) .LT. 0.0D0) THEN\n          WRITE (6, *) 'BAD NORM', M\n        END IF\n"
    << "      END DO\n      RETURN\n      END\n";
}

// Updates interior points only; the boundary planes keep the values INITF gave them through the
// whole run.
void add_file(std::ostream& o) {
  head(o, "ADDU");
  o << "      DO K = 1, NZ - 1\n        DO J = 1, NY - 1\n          DO I = 1, NX - 1\n"
    << "            DO M = 1, 5\n              U(M,I,J,K) = U(M,I,J,K) + RHS(M,I,J,K)\n            END DO\n"
    << "          END DO\n        END DO\n      END DO\n      RETURN\n      END\n";
}

// If the file cannot be opened, for instance because the directory does not exist, the stream is
// already failed and the result is false.
bool write(const std::string& path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_solver DIR [scale]\n");
    return 1;
  }
  std::string dir = argv[1];
  int scale = argc > 2 ? std::atoi(argv[2]) : 6;
  // Also stops a scale that is not a number, which atoi turns into 0.
  if (scale < 1) return 1;
  std::vector<std::pair<std::string, std::string>> files;
  // The body runs to its end before add returns, so the lambdas below may capture loop variables
  // by reference. Texts are collected in memory and nothing reaches the disk until all of them are
  // made.
  auto add = [&files](const std::string& name, const std::function<void(std::ostream&)>& body) {
    std::ostringstream o;
    body(o);
    files.emplace_back(name, o.str());
  };
  // The name must match the INCLUDE lines in the generated routines.
  files.emplace_back("fields.h", kHeader);
  add("solver.f", [](std::ostream& o) {
    o << "      PROGRAM SOLVER\n      INCLUDE 'fields.h'\n      INTEGER STEP\n      DOUBLE PRECISION XNORM(5)\n"
      << "      DT = 0.0008D0\n      DX1 = 0.75D0\n      DX2 = 0.75D0\n      DY1 = 0.75D0\n      DY2 = 0.75D0\n"
      << "      DZ1 = 1.0D0\n      DZ2 = 1.0D0\n      C1 = 1.4D0\n      C2 = 0.4D0\n      C3 = 0.1D0\n"
      << "      C4 = 1.0D0\n      TX1 = 1.0D0\n      TX2 = 0.5D0\n      TY1 = 1.0D0\n      TY2 = 0.5D0\n"
      << "      TZ1 = 1.0D0\n      TZ2 = 0.5D0\n"
      << "      CALL INITF\n      DO STEP = 1, NSTEP\n        CALL RHSINI\n";
    // The right-hand side calls keep a fixed order: RHSINI resets, the three sweeps add, RHSDIS
    // adds its own term and applies DT.
    for (const char* d : {"X", "Y", "Z"}) o << "        CALL RHS" << d << "\n";
    o << "        CALL RHSDIS\n";
    // Within a direction LHS fills the blocks that FWD and BACK read. The next direction
    // overwrites them, so the three calls cannot be regrouped by kind.
    for (const char* d : {"X", "Y", "Z"})
      o << "        CALL " << d << "LHS\n        CALL " << d << "FWD\n        CALL " << d << "BACK\n";
    o << "        CALL ADDU\n      END DO\n"
      << "      CALL ERRNRM(XNORM)\n      WRITE (6, *) 'NORMS', XNORM\n      END\n";
  });
  add("exact.f", exact_file);
  add("initf.f", init_file);
  add("rhsini.f", rhs_init);
  for (std::string d : {"X", "Y", "Z"}) {
    // Only the file name takes the lower-case letter, as in rhsx.f or xlhs.f; routine names keep
    // the capital.
    std::string low = d == "X" ? "x" : d == "Y" ? "y" : "z";
    add("rhs" + low + ".f", [&](std::ostream& o) { rhs_sweeps(o, d, scale); });
  }
  add("rhsdis.f", rhs_dissipation);
  for (std::string d : {"X", "Y", "Z"}) {
    std::string low = d == "X" ? "x" : d == "Y" ? "y" : "z";
    add(low + "lhs.f", [&](std::ostream& o) { solve_lhs(o, d); });
    add(low + "fwd.f", [&](std::ostream& o) { solve_forward(o, d, scale); });
    add(low + "back.f", [&](std::ostream& o) { solve_back(o, d); });
  }
  add("norms.f", norm_file);
  add("addu.f", add_file);
  long lines = 0;
  for (const auto& f : files) {
    if (!write(dir + "/" + f.first, f.second)) return 1;
    // Each text ends its last line with a newline, so counting newlines gives the line count,
    // fields.h included.
    for (char c : f.second) lines += c == '\n';
  }
  std::printf("%ld lines in %zu files\n", lines, files.size());
  return 0;
}
