// Run-time calls of a modelled run and their handlers.
#pragma once

#include <memory>
#include <vector>

#include "predlib/call_params.h"
#include "predlib/stop.h"

namespace txm::predlib {

// One run-time call of the modelled program: its code, its own times and
// its parameters. Its handler books the effect on CurrInterval.
class RtsCall {
 public:
  RtsCall() = default;
  RtsCall(const RtsCall&) = delete;
  RtsCall& operator=(const RtsCall&) = delete;

  // The per-processor shares of both times on currentVM, by processor power.
  void set_proc_shares();

  template <class T>
  const T& Get() const {
    const T* p = dynamic_cast<const T*>(params.get());
    PredictorAssert(p != nullptr, "params != NULL", "rtscall");
    return *p;
  }

  // Arrays.
  void CreateArray();     // 9
  void AlignArray();      // 12
  void DeleteArray();     // 18
  void RealignArray();    // 41
  void CopyArray();       // 6
  void StartCopy();       // 7
  void WaitCopy();        // 8
  void ModelArrayCall();
  // Views.
  void CreateAMView();      // 11
  void DistributeAMView();  // 27
  void DeleteAMView();      // 26
  void SetMultiples();      // 3
  void SetGenBlock();       // 80
  // Processor systems and abstract machines.
  void CreatePSByRanges();   // 77
  void CreatePSBySizes();    // 78
  void DeletePS();           // 79
  void CreateAM();           // 10
  void CreateAMEntry();      // 85
  void MapAM();              // 13
  void SetAMProcSystem();    // 82
  void PushAM();             // 83
  void PopAM();              // 84
  void ModelAMCall();
  // Reductions.
  void CreateRedGroup();  // 49
  void CreateRedVar();    // 28
  void InsertRedVar();    // 5
  void StartReduction();  // 51
  void WaitReduction();   // 52
  void DeleteRedGroup();  // 4
  void DeleteRedVar();    // 29
  void ModelReductionCall();
  // Parallel loops.
  void CreateParLoop();  // 32
  void MapParLoop();     // 33
  void ExecParLoop();    // 55
  void EndParLoop();     // 34
  void ModelParLoopCall();
  // Shadow exchanges.
  void CreateShadowGroup();      // 60
  void InsertShadow();           // 61
  void InsertShadowNoCorner();   // 62
  void InsertShadowByIndex();    // 63, 64
  void StartShadow();            // 65
  void WaitShadow();             // 66
  void ShadowInLoop();           // 70
  void StartShadowInLoop();      // 54
  void FinishShadowWithLoop();   // 47
  void DeleteShadowGroup();      // 67
  void ModelShadowCall();
  // A call without a model of its own.
  void ModelDefaultCall();

  int code = 0;
  double time = 0.0;   // user time, seconds
  double time2 = 0.0;  // system time, seconds
  std::unique_ptr<CallParams> params;
  std::vector<char> result;
  std::vector<double> time_shares;
  std::vector<double> time2_shares;
};

}  // namespace txm::predlib
