// Parameter records of the run-time calls of a modelled run.
#pragma once

#include <vector>

namespace txm::predlib {

// Parameter records of the run-time calls; each handler reads its own kind.
// Fields follow the order of the calls' records; unused fields keep their
// place.
struct CallParams {
  virtual ~CallParams() = default;
};

struct IdParams : CallParams {
  int ID = 0;
};

struct CreateArrayParams : CallParams {  // 9
  int ArrayHeader = 0;
  int ArrayPtr = 0;
  int ElementSize = 0;
  int StaticSign = 0;
  int ReDistrSign = 0;
  std::vector<int> SizeArray;
  std::vector<int> LowShdWidthArray;
  std::vector<int> HiShdWidthArray;
};

struct CreateAMViewParams : CallParams {  // 11
  int AMViewID = 0;
  int AMID = 0;
  int StaticSign = 0;
  std::vector<int> SizeArray;
};

struct AlignArrayParams : CallParams {  // 12; 41 adds NewSign
  int ArrayPtr = 0;
  int ArrayHeader = 0;
  int TargetArrayPtr = 0;
  int TargetAMViewID = 0;
  int TargetKind = 0;  // 1 a view, 2 an array
  std::vector<int> AxisArray;
  std::vector<int> CoeffArray;
  std::vector<int> ConstArray;
  int NewSign = 0;
};

struct CopyArrayParams : CallParams {  // 6, 7
  int FromArrayID = 0;  // 0: from a buffer
  int ToArrayID = 0;    // 0: into a buffer
  std::vector<int> FromInitIndexArray, FromLastIndexArray, FromStepArray;
  std::vector<int> ToInitIndexArray, ToLastIndexArray, ToStepArray;
  int CopyFlagID = 0;  // 7: the asynchronous copy's ID, which its wait names
};

struct CreatePSParams : CallParams {  // 77 by index ranges, 78 by sizes
  int PSID = 0;
  std::vector<int> InitIndexArray;
  std::vector<int> LastIndexArray;
  std::vector<int> SizeArray;
};

struct AMParams : CallParams {  // 10, 13, 82, 83, 85
  int AMID = 0;
  int PSID = 0;
  std::vector<int> SizeArray;
};

struct DistributeAMViewParams : CallParams {  // 27
  int AMViewID = 0;
  int PSID = 0;
  std::vector<int> AxisArray;
  std::vector<int> DistrParamArray;
};

struct MultiplesParams : CallParams {  // 3
  int AMViewID = 0;
  std::vector<int> Multiples;
};

struct GenBlockParams : CallParams {  // 80
  int AMViewID = 0;
  int PSID = 0;
  int DoubleSign = 1;
  // Per machine dimension the block sizes of its processors; empty: equal blocks.
  std::vector<std::vector<int>> BlockSizes;
};

struct CreateRedVarParams : CallParams {  // 28
  int RedVarID = 0;
  int RedType = 0;
  int RedCount = 0;
  int LocSize = 0;
};

struct InsertRedVarParams : CallParams {  // 5
  int RedGroupID = 0;
  int RedVarID = 0;
};

struct CreateParLoopParams : CallParams {  // 32
  int ID = 0;
  int Rank = 0;
};

struct MapParLoopParams : CallParams {  // 33
  int ID = 0;
  int ArrayPtr = 0;
  int TargetAMViewID = 0;
  int TargetKind = 0;  // 1 a view, 2 an array
  std::vector<int> AxisArray;
  std::vector<int> CoeffArray;
  std::vector<int> ConstArray;
  std::vector<int> InitIndexArray;
  std::vector<int> LastIndexArray;
  std::vector<int> StepArray;
};

struct ExecParLoopParams : CallParams {  // 55
  int ID = 0;
  std::vector<int> List1, List2, List3, List4;
  int FirstPart = 0;  // 1 for the first of the loop's two calls
};

struct CreateShadowGroupParams : CallParams {  // 60
  int Unused = 0;
  int ShadowGroupID = 0;
};

struct InsertShadowParams : CallParams {  // 61 to 64
  int Unused = 0;
  int ShadowGroupID = 0;
  int ArrayPtr = 0;
  int ArrayHeader = 0;
  int CornerFlag = 0;
  int DimFlag = 0;
  std::vector<int> DimList;
  std::vector<int> LowShdWidthArray;
  std::vector<int> HiShdWidthArray;
  // Codes 63 and 64: the widths as first and last indexes per dimension.
  std::vector<int> InitLowShdIndex, LastLowShdIndex, InitHiShdIndex, LastHiShdIndex;
  std::vector<int> List8, List9;
};

struct ShadowInLoopParams : CallParams {  // 70
  int Unused = 0;
  int RenewGroupID = 0;   // the group of the high widths; 0 for none
  int AcrossGroupID = 0;  // the group of the low widths
  double Unused2 = 0.0;
  int Unused3 = 0;
  int Unused4 = 0;
};

struct ShadowInParLoopParams : CallParams {  // 54, 47
  int ID = 0;  // the loop
  int ShadowGroupID = 0;
};

}  // namespace txm::predlib
