#include "expert/config_files.h"

#include <gtest/gtest.h>

#include "expert/globals.h"
#include "model/globals.h"
#include "model/tests/build_model.h"
#include "model/tests/fresh_run.h"
#include "model/tests/model_test.h"
#include "testsupport/files.h"
#include "testsupport/scratch_dir.h"

using namespace txm::expert;
using namespace txm::model;
using txm::model::tests::add_var;
using txm::model::tests::ModelTest;
using txm::testsupport::ScratchDir;
using txm::testsupport::write_file;

namespace {

class ConfigFiles : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    txm::model::tests::fresh_run_state();
    add_var(1, "N", 1);
    add_var(2, "N", 2);
    add_var(3, "M", 1);
    add_var(4, "K", 1);
    TaskVariant t;
    t.name = "default";
    t.values.push_back({"N", &vars()[0], 5});
    task_variants().push_back(t);
  }
  void TearDown() override {
    ModelTest::TearDown();
    txm::model::tests::fresh_run_state();
  }
};

struct TaskCase {
  const char* text;
  std::vector<std::string> names;        // tasks appended
  std::vector<size_t> value_counts;      // values per task
  std::vector<int> first_values;         // value of the first entry, -1 none
  const char* trace;
};

TEST_F(ConfigFiles, TaskWordStreams) {
  const TaskCase cases[] = {
      {"big N=100 M = 50 K =7", {"big"}, {4}, {100}, "Task 3 1 \n"},
      {"t1 N=10 t2 N=20", {"t1", "N=20"}, {2, 0}, {10, -1}, "Task 1 1 \nTask 0 1 \n"},
      {"t1 N=10 stop t2 N=20", {"t1", "t2"}, {2, 2}, {10, 20}, "Task 1 1 \nTask 1 1 \n"},
      {"t1 N=10\n", {"t1"}, {2}, {10}, "Task 1 1 \n"},
      {"t1 N=abc Z=3", {"t1"}, {0}, {-1}, "task t1: value 'abc' of N is no number, skipped\nTask 1 1 \n"},  // Z is nobody
      {"t1 N = 12x M=4", {"t1"}, {1}, {4}, "task t1: value '12x' of N is no number, skipped\nTask 1 1 \n"},
      {"t1 N=99999999999", {"t1"}, {0}, {-1}, "task t1: value '99999999999' of N is no number, skipped\nTask 0 1 \n"},
      {"t1 M =", {"t1"}, {0}, {-1}, "Task 0 1 \n"},
      {"", {}, {}, {}, ""},
  };
  for (const TaskCase& c : cases) {
    task_variants().resize(1);
    testing::internal::CaptureStdout();
    read_tasks(split_words(c.text));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.trace) << c.text;
    ASSERT_EQ(task_variants().size(), 1 + c.names.size()) << c.text;
    for (size_t k = 0; k < c.names.size(); ++k) {
      const TaskVariant& t = task_variants()[1 + k];
      EXPECT_EQ(t.name, c.names[k]) << c.text;
      EXPECT_EQ(t.id, static_cast<int>(1 + k));
      EXPECT_EQ(t.comment, "no comment");
      EXPECT_EQ(t.values.size(), c.value_counts[k]) << c.text;
      if (c.first_values[k] >= 0 && !t.values.empty()) {
        EXPECT_EQ(t.values[0].value, c.first_values[k]) << c.text;
      }
    }
  }
  // Every variable of the name gets the value, in any program unit.
  task_variants().resize(1);
  testing::internal::CaptureStdout();
  read_tasks(split_words("big N=100"));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(task_variants()[1].values.size(), 2u);
  EXPECT_EQ(task_variants()[1].values[0].var, &vars()[0]);
  EXPECT_EQ(task_variants()[1].values[1].var, &vars()[1]);
  // Without any variant the words are passed over.
  task_variants().clear();
  read_tasks(split_words("big N=100"));
  EXPECT_TRUE(task_variants().empty());
}

TEST_F(ConfigFiles, MachineWordStreams) {
  struct Expect {
    const char* name;
    int comm_type;
    double tstart, tbyte;
    int proc_num, proc_perf;
  };
  struct Case {
    const char* text;
    std::vector<Expect> machines;
  };
  const Case cases[] = {
      {"big comm_type=myrinet TStart=20 TByte=0.01 proc_num=64 proc_perf=1000",
       {{"big", NET_MYRINET, 20, 0.01, 64, 1000}}},
      {"big comm_type=myrinet TStart=20 TByte=0.01 proc_num=64 proc_perf=1000\n",
       {{"big", NET_MYRINET, 20, 0.01, 64, 1000}}},
      {"m1 TStart=9 TByte=0.5 proc_num=2 proc_perf=10 m2 TStart=5 junk proc_num=4",
       {{"m1", NET_ETHERNET, 9, 0.5, 2, 10},
        {"m2", NET_ETHERNET, 5, 0.5, 2, 10},
        {"junk", NET_ETHERNET, 5, 0.5, 4, 10}}},
      {"half proc_num=3", {{"half", NET_ETHERNET, 7.0, 0.004, 3, 50000}}},  // the rest from the built-in
      {"e comm_type=ethernet Comm_type=myrinet",
       {{"e", NET_ETHERNET, 7.0, 0.004, 512, 50000}, {"Comm_type=myrinet", NET_ETHERNET, 7.0, 0.004, 512, 50000}}},
  };
  for (const Case& c : cases) {
    machines().clear();
    Machine record = builtin_machine();
    read_machines(split_words(c.text), record);
    ASSERT_EQ(machines().size(), c.machines.size()) << c.text;
    for (size_t k = 0; k < c.machines.size(); ++k) {
      const Machine& m = machines()[k];
      const Expect& e = c.machines[k];
      EXPECT_EQ(m.name, e.name) << c.text;
      EXPECT_EQ(m.comm_type, e.comm_type) << c.text;
      EXPECT_DOUBLE_EQ(m.TStart, e.tstart) << c.text;
      EXPECT_DOUBLE_EQ(m.TByte, e.tbyte) << c.text;
      EXPECT_EQ(m.proc_num, e.proc_num) << c.text;
      EXPECT_EQ(m.proc_perf, e.proc_perf) << c.text;
    }
  }
}

// A value that is no number keeps the field of the machine before; a machine
// without processors, or processors of no speed, is left out.
TEST_F(ConfigFiles, BadMachineValuesAreReportedAndSkipped) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    int proc_num_of_last;
    double tstart_of_last;
    const char* trace;
  };
  const Case cases[] = {
      {"m TStart=fast proc_perf=10", {"m"}, 512, 7.0, "machine m: 'TStart=fast' is no number, skipped\n"},
      {"m TByte=1e999 proc_num=4x proc_perf=10", {"m"}, 512, 7.0,
       "machine m: 'TByte=1e999' is no number, skipped\nmachine m: 'proc_num=4x' is no number, skipped\n"},
      {"m proc_num=0 proc_perf=10", {}, 0, 0,
       "machine m: proc_num 0 and proc_perf 10 must be 1 or more, machine skipped\n"},
      {"m proc_num=-3 TStart=1 proc_perf=10 n TStart=2 proc_perf=5", {"n"}, 512, 2.0,
       "machine m: proc_num -3 and proc_perf 10 must be 1 or more, machine skipped\n"},
      {"m proc_num=8 proc_perf=0 n TStart=3", {"n"}, 512, 3.0,
       "machine m: proc_num 8 and proc_perf 0 must be 1 or more, machine skipped\n"},
      {"m proc_perf=", {"m"}, 512, 7.0, "machine m: 'proc_perf=' is no number, skipped\n"},
      // More processors than the prediction can hold, or counts beyond an int.
      {"m proc_num=1048576 proc_perf=10", {"m"}, 1048576, 7.0, ""},
      {"m proc_num=1000000000 proc_perf=10", {}, 0, 0,
       "machine m: proc_num 1000000000 must be at most 1048576, machine skipped\n"},
      {"m proc_num=2147483648 proc_perf=10 n TStart=4 proc_perf=5", {"n"}, 512, 4.0,
       "machine m: proc_num 2147483648 must be at most 1048576, machine skipped\n"},
      {"m proc_num=99999999999999999999 proc_perf=10", {}, 0, 0,
       "machine m: proc_num 99999999999999999999 must be at most 1048576, machine skipped\n"},
      {"m proc_num=8 proc_perf=2147483648", {}, 0, 0,
       "machine m: proc_perf 2147483648 must be at most 2147483647, machine skipped\n"},
      {"m proc_num=-99999999999999999999 proc_perf=10", {}, 0, 0,
       "machine m: proc_num -9223372036854775808 and proc_perf 10 must be 1 or more, machine skipped\n"},
  };
  for (const Case& c : cases) {
    machines().clear();
    Machine record = builtin_machine();
    testing::internal::CaptureStdout();
    read_machines(split_words(c.text), record);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace) << c.text;
    ASSERT_EQ(machines().size(), c.names.size()) << c.text;
    for (size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(machines()[k].name, c.names[k]) << c.text;
    if (machines().empty()) continue;
    EXPECT_EQ(machines().back().proc_num, c.proc_num_of_last) << c.text;
    EXPECT_DOUBLE_EQ(machines().back().TStart, c.tstart_of_last) << c.text;
  }
  // Files whose machines are all left out fall back to the built-in one.
  ScratchDir dir{ScratchDir::enter};
  write_file("a.cms", "none proc_num=0 proc_perf=1");
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_machine_files(), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(machines()[0].name, "default");
}

TEST_F(ConfigFiles, FilesOfTheDirectory) {
  ScratchDir dir{ScratchDir::enter};
  EXPECT_EQ(read_machine_files(), 1);
  EXPECT_EQ(machines()[0].name, "default");
  EXPECT_DOUBLE_EQ(machines()[0].TStart, 7.0);
  EXPECT_DOUBLE_EQ(machines()[0].TByte, 0.004);
  EXPECT_EQ(machines()[0].proc_num, 512);
  EXPECT_EQ(machines()[0].proc_perf, 50000);
  EXPECT_EQ(machines()[0].comm_type, 0);

  // Read in name order: the last file gives the current machine.
  write_file("b.cms", "second TStart=1 proc_perf=2");
  write_file("a.cms", "first comm_type=myrinet proc_perf=5");
  write_file("c.txt", "other proc_perf=1");
  EXPECT_EQ(read_machine_files(), 2);
  EXPECT_EQ(machines()[0].name, "first");
  EXPECT_EQ(machines()[1].name, "second");
  EXPECT_EQ(machines()[1].comm_type, 2);  // carried over from the machine before

  // Machine files that describe nothing fall back to the built-in machine.
  std::remove("a.cms");
  std::remove("b.cms");
  write_file("empty.cms", "\n");
  EXPECT_EQ(read_machine_files(), 1);
  EXPECT_EQ(machines()[0].name, "default");

  write_file("b.cts", "second M=2");
  write_file("a.cts", "first N=1");
  testing::internal::CaptureStdout();
  read_task_files();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Task 1 1 \nTask 1 1 \n");
  ASSERT_EQ(task_variants().size(), 3u);
  EXPECT_EQ(task_variants()[1].name, "first");
  EXPECT_EQ(task_variants()[2].name, "second");

  init_proc_sets();
  EXPECT_EQ(proc_sets(), (std::vector<std::vector<int>>{{1, 1, 1, 1}}));
}

}  // namespace
