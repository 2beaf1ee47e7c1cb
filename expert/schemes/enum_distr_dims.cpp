/*
 * Prints every way to place array dimensions on processor grids of rank 1 up to the largest array
 * rank. The dimensions of all arrays lie end to end in one vector, and ArrayDims tells where an
 * array's part begins. Each subset of dimensions becomes a vector marked with -1; for each grid
 * rank the fitting ones are kept, expanded into grid numbers, cleared of repeats within an array
 * and printed. The caller gets back only whether the limit was kept.
 */
#include "expert/schemes/enum_distr_dims.h"

#include <algorithm>
#include <cstdio>

#include "expert/schemes/reaches.h"
#include "model/globals.h"

namespace txm::expert::schemes {

using namespace model;

namespace {

using Vector = std::vector<int>;

// Arrays of rank 2 and 3 get first 0 and 2 in a vector of 5 entries.
struct ArrayDims {
  int var = 0;       // position in vars
  size_t first = 0;  // its first entry in a vector
  int rank = 0;
  std::vector<int> extent;
};

void print_vector(const Vector& v) {
  for (int x : v) std::printf("%d ", x);
}

int count_of(const Vector& v, const ArrayDims& a, int value) {
  int n = 0;
  for (int d = 0; d < a.rank; ++d) n += v[a.first + static_cast<size_t>(d)] == value ? 1 : 0;
  return n;
}

// Two dimensions of one array may not share a grid dimension; different arrays may.
bool reuses_grid_dim(const Vector& v, const std::vector<ArrayDims>& arrays) {
  for (const ArrayDims& a : arrays)
    for (int d = 0; d < a.rank; ++d) {
      int p = v[a.first + static_cast<size_t>(d)];
      if (p > 0 && count_of(v, a, p) > 1) return true;
    }
  return false;
}

// Every copy of v with its -1 entries replaced by grid dimensions 1..R.
void place(const Vector& v, int R, std::vector<Vector>& out) {
  std::vector<size_t> open;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == -1) open.push_back(i);
  // Counts the open entries like an odometer, the first turning fastest: with R = 2, the vector -1
  // 0 -1 gives 1 0 1, 2 0 1, 1 0 2 and 2 0 2. Without open entries v itself comes out once.
  Vector c = v;
  for (size_t i : open) c[i] = 1;
  for (;;) {
    out.push_back(c);
    size_t k = 0;
    while (k < open.size() && c[open[k]] == R) c[open[k++]] = 1;
    if (k == open.size()) return;
    ++c[open[k]];
  }
}

// R to the power of the open entries, or more than limit.
size_t copies(const Vector& v, int R, size_t limit) {
  size_t n = 1;
  // Stops as soon as the product passes limit instead of multiplying on towards overflow.
  for (int x : v)
    if (x == -1 && (n *= static_cast<size_t>(R)) > limit) return limit + 1;
  return n;
}

// An array counts as distributed when each of its placed dimensions has the largest extent found
// on its grid dimension. With R = 1 and both A of extent 100 and B of extent 50 on grid dimension
// 1, sizes holds 100, so DISTR and MAIN name A alone.
void print_assignment(const Vector& v, const std::vector<ArrayDims>& arrays, int R) {
  std::vector<int> sizes(static_cast<size_t>(R), 0);
  for (const ArrayDims& a : arrays)
    for (int d = 0; d < a.rank; ++d) {
      int p = v[a.first + static_cast<size_t>(d)];
      if (p > 0) sizes[static_cast<size_t>(p - 1)] = std::max(sizes[static_cast<size_t>(p - 1)], a.extent[static_cast<size_t>(d)]);
    }
  std::vector<DimChoice> distributed;
  for (const ArrayDims& a : arrays) {
    bool any = false, fits = true;
    for (int d = 0; d < a.rank; ++d) {
      int p = v[a.first + static_cast<size_t>(d)];
      if (p <= 0) continue;
      any = true;
      fits = fits && a.extent[static_cast<size_t>(d)] == sizes[static_cast<size_t>(p - 1)];
    }
    if (!any || !fits) continue;
    DimChoice c;
    c.var = a.var;
    c.values.assign(v.begin() + static_cast<long>(a.first), v.begin() + static_cast<long>(a.first + a.rank));
    distributed.push_back(c);
  }
  const DimChoice* main = nullptr;
  int most = 0;
  for (const DimChoice& c : distributed) {
    int n = static_cast<int>(std::count_if(c.values.begin(), c.values.end(), [](int x) { return x != 0; }));
    if (n > most) {
      most = n;
      main = &c;
    }
  }
  // No array reuses a grid dimension here, so R nonzero entries mean the array spans the whole
  // grid; with fewer there is no main.
  if (most != R) main = nullptr;
  print_vector(v);
  std::printf("DISTR = ");
  for (const DimChoice& c : distributed) {
    const Var& x = vars()[static_cast<size_t>(c.var)];
    std::printf("%d.%s ", x.routine, x.name.c_str());
  }
  std::printf("= MAIN = ");
  if (main) std::printf("%d.%s ", vars()[static_cast<size_t>(main->var)].routine, vars()[static_cast<size_t>(main->var)].name.c_str());
  std::printf("    max_proc_set= ");
  for (int s : sizes) std::printf("%d ", s);
  std::printf("=\n");
}

bool too_many(size_t n, size_t max_vectors) {
  if (n <= max_vectors) return false;
  std::printf("Too many dimension vectors to enumerate (more than %d)\n", static_cast<int>(max_vectors));
  return true;
}

}  // namespace

bool enum_distr_dims(size_t max_vectors) {
  std::vector<ArrayDims> arrays;
  size_t D = 0;
  int max_rank = 0;
  for (size_t p = 0; p < vars().size(); ++p) {
    const Var& v = vars()[p];
    if (v.rank <= 0) continue;
    ArrayDims a;
    a.var = static_cast<int>(p);
    a.first = D;
    a.rank = v.rank;
    for (int d = 0; d < v.rank; ++d) {
      // Bounds are inclusive: 1 to 10 gives 10.
      float e = bound_value(&v, d, true) - bound_value(&v, d, false) + 1.0f;
      std::printf("var %d.%s dim=%d   %.0f\n", v.routine, v.name.c_str(), d, static_cast<double>(e));
      a.extent.push_back(static_cast<int>(e));
    }
    D += static_cast<size_t>(v.rank);
    max_rank = std::max(max_rank, v.rank);
    arrays.push_back(a);
  }
  // 2 to the power D vectors, counted without overflow.
  if (too_many(D >= 63 ? max_vectors + 1 : size_t{1} << D, max_vectors)) return false;
  size_t max_count = size_t{1} << D;
  std::printf("max_rank=%d   dims=%d max_count=%d\n", max_rank, static_cast<int>(D), static_cast<int>(max_count));
  std::vector<Vector> all;
  // The bits of r choose the subset: with D = 3, r = 5 gives -1 0 -1.
  for (size_t r = 0; r < max_count; ++r) {
    Vector v(D, 0);
    for (size_t i = 0; i < D; ++i)
      if (r >> i & 1u) v[i] = -1;
    std::printf("distr dims=");
    print_vector(v);
    std::printf("\n");
    all.push_back(v);
  }
  for (int R = 1; R <= max_rank; ++R) {
    std::printf("\ncurr_rank=%d\n", R);
    std::vector<Vector> kept;
    for (const Vector& v : all) {
      bool good = true;
      // More than R marks in one array would force a repeated grid dimension, so the vector is
      // dropped before it is expanded.
      for (const ArrayDims& a : arrays) good = good && count_of(v, a, -1) <= R;
      print_vector(v);
      std::printf(good ? "\n" : "bad\n");
      if (good) kept.push_back(v);
    }
    std::printf("Good %d of %d\n", static_cast<int>(kept.size()), static_cast<int>(all.size()));
    size_t total = 0;
    // Sums the number of copies first, so that the limit stops the run before they take up memory.
    for (const Vector& v : kept) total += copies(v, R, max_vectors);
    if (too_many(total, max_vectors)) return false;
    std::vector<Vector> placed;
    for (const Vector& v : kept) place(v, R, placed);
    placed.erase(std::remove_if(placed.begin(), placed.end(),
                                [&](const Vector& v) { return reuses_grid_dim(v, arrays); }),
                 placed.end());
    for (const Vector& v : placed) print_assignment(v, arrays, R);
    std::printf("Total %d\n", static_cast<int>(placed.size()));
  }
  return true;
}

}  // namespace txm::expert::schemes
