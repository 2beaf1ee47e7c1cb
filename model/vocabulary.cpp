/*
 * Translates between database words and the program's codes by searching small tables in order.
 * Dependence words must match in case, while reduction words match in any case. A reduction code
 * is the position of its row in kReductionOps, so moving a row or inserting one in the middle
 * changes what existing codes mean.
 */
#include "model/vocabulary.h"

#include <strings.h>

#include <string>

#include "model/records.h"

namespace txm::model {

int depend_kind_code(const char* word) {
  static const struct {
    const char* word;
    int code;
  } kinds[] = {{"RED", DEP_RED},       {"PRIV", DEP_PRIV},       {"F_PRIV", DEP_F_PRIV},
               {"L_PRIV", DEP_L_PRIV}, {"OUT", DEP_OUT},         {"FLOW", DEP_FLOW},
               {"ANTI", DEP_ANTI},     {"EXIT", DEP_EXIT},       {"NO_PRIV", DEP_NO_PRIV},
               {"IO", DEP_IO},         {"IO_RESTRICT", DEP_IO_RESTRICT}, {"NO_DEP", DEP_NO_DEP}};
  // A std::string cannot be built from null, so this comes before the loop.
  if (!word) return -1;
  for (const auto& k : kinds)
    if (std::string(word) == k.word) return k.code;
  return -1;
}

namespace {
// By operation code: the database word and the directive name.
const struct {
  const char* word;
  const char* name;
} kReductionOps[] = {{"SUM", "SUM"}, {"PROD", "PRODUCT"}, {"MAX", "MAX"},   {"MIN", "MIN"},       {"AND", "AND"},
                     {"OR", "OR"},   {"EQV", "EQV"},      {"NEQV", "NEQV"}, {"MAXLOC", "MAXLOC"}, {"MINLOC", "MINLOC"}};
// Taken from the table, so the range checks below follow when a row is added.
constexpr int kReductionOpCount = static_cast<int>(sizeof kReductionOps / sizeof kReductionOps[0]);

}  // namespace

int reduction_op_code(const char* word) {
  if (!word) return -1;
  for (int k = 0; k < kReductionOpCount; ++k)
    if (strcasecmp(word, kReductionOps[k].word) == 0) return k;
  return -1;
}

std::string reduction_op_word(int code) {
  return code >= 0 && code < kReductionOpCount ? kReductionOps[code].word : "";
}

// Differs from the database word for code 1 alone: "PROD" there, "PRODUCT" here.
std::string reduction_op_name(int code) {
  return code >= 0 && code < kReductionOpCount ? kReductionOps[code].name : "";
}

}  // namespace txm::model
