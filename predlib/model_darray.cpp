// Handlers of the distributed-array calls.
#include "predlib/model_darray.h"

#include "predlib/current_interval.h"
#include "predlib/interval.h"
#include "predlib/model_amview.h"
#include "predlib/rts_call.h"
#include "predlib/state.h"
#include "predlib/time_kinds.h"
#include "predlib/vm.h"

namespace txm::predlib {

DArrayEntry* FindArray(int id) { return DArrays.Find(id); }

// The array starts unaligned; its place on a machine comes later, from AlignArray or RealignArray.
void RtsCall::CreateArray() {
  const auto& p = Get<CreateArrayParams>();
  auto array = std::make_unique<DArray>(p.SizeArray, p.LowShdWidthArray, p.HiShdWidthArray,
                                        p.ElementSize);
  DArrayEntry& e = DArrays.Add(p.ArrayPtr);
  e.AlignType = kNotAligned;
  e.array = std::move(array);
}

// Gives the array its first place and books no time, unlike RealignArray. A missing view stops the
// run, while a missing target array is passed on as null. Other target kinds leave the array as it
// was.
void RtsCall::AlignArray() {
  const auto& p = Get<AlignArrayParams>();
  DArrayEntry* ArrInfo = FindArray(p.ArrayPtr);
  PredictorAssert(ArrInfo != nullptr, "ArrInfo != NULL", "modeldarray");
  if (p.TargetKind == kOnAMView) {
    AMViewEntry* view = FindAMView(p.TargetAMViewID);
    if (!view) PredictorStop("Wrong call AlnDA");
    ArrInfo->AlignType = kOnAMView;
    ArrInfo->array->AlnDA(view->view.get(), p.AxisArray, p.CoeffArray, p.ConstArray);
  } else if (p.TargetKind == kOnArray) {
    DArrayEntry* target = FindArray(p.TargetArrayPtr);
    ArrInfo->AlignType = kOnArray;
    ArrInfo->array->AlnDA(target ? target->array.get() : nullptr, p.AxisArray, p.CoeffArray,
                          p.ConstArray);
  }
}

void RtsCall::DeleteArray() {
  const int id = Get<IdParams>().ID;
  // The view must not keep a pointer at the destroyed array.
  if (DArrayEntry* e = FindArray(id); e && e->array->GetAMView())
    e->array->GetAMView()->DelDA(e->array.get());
  // Comes last because the entry owns the array whose pointer the view has just been asked to
  // drop.
  DArrays.Remove(id);
}

// RAlnDA both moves the array to its new alignment and returns the time of the redistribution,
// which is booked once for either target kind.
void RtsCall::RealignArray() {
  const auto& p = Get<AlignArrayParams>();
  DArrayEntry* ArrInfo = FindArray(p.ArrayPtr);
  PredictorAssert(ArrInfo != nullptr, "ArrInfo != NULL", "modeldarray");
  double t = 0.0;
  if (p.TargetKind == kOnAMView) {
    AMViewEntry* view = FindAMView(p.TargetAMViewID);
    ArrInfo->AlignType = kOnAMView;
    t = ArrInfo->array->RAlnDA(view ? view->view.get() : nullptr, p.AxisArray, p.CoeffArray,
                               p.ConstArray, p.NewSign);
  } else if (p.TargetKind == kOnArray) {
    DArrayEntry* target = FindArray(p.TargetArrayPtr);
    const DArray* target_array = target ? target->array.get() : nullptr;
    ArrInfo->AlignType = kOnArray;
    t = ArrInfo->array->RAlnDA(target_array, p.AxisArray, p.CoeffArray, p.ConstArray, p.NewSign);
  } else {
    // An unknown target kind leaves before the booking, so neither time nor an operation is
    // recorded.
    return;
  }
  // The clocks are levelled first, since the redistribution is charged to all processors as one
  // common step.
  SyncProcsToMaxClock(kTimeRedistribution);
  AddTimeToAllProcs(kTimeRedistribution, t);
  ++CurrInterval->Redistribution_ops;
}

// Each handler reads the parameters as its own type through Get, so a code must lead to the
// handler that matches its parameter record.
void RtsCall::ModelArrayCall() {
  switch (code) {
    case 6: CopyArray(); break;
    case 7: StartCopy(); break;
    case 8: WaitCopy(); break;
    case 9: CreateArray(); break;
    case 12: AlignArray(); break;
    case 18: DeleteArray(); break;
    case 41: RealignArray(); break;
    default: ModelDefaultCall(); break;
  }
}

}  // namespace txm::predlib
