// Records "g" to "k": one sight each, with kind, reading, distance, name and commit.
#include <gtest/gtest.h>

#include "tests/ImportHelpers.h"

namespace {

using TestSupport::Lines;
using TestSupport::RecordCalls;

// Feeds records to the import and checks the trace of calls the target hears, one call to a line.
// The tests follow a record from its opening calls through mark, scale code, reading, distance and
// name to the commit. A script sets what the target answers to GetSightKind, which decides whether
// a repeated sight is reported. The calls below open the trace of a "g" record under the default
// script.
const char* const kStart[] = {"BeginPoint", "SetRecordCode \"g\"", "SetSightKind 1", "GetSightKind -1 -> 0"};

// Puts the opening calls, each ended by a line feed, before what a case adds; Start({}) is a
// record that adds nothing.
std::string Start(std::initializer_list<std::string_view> more) {
  std::string out;
  for (const char* line : kStart) (out += line) += '\n';
  return out + Lines(more);
}

// A record cut short keeps the calls its fields have earned: "g,01,12345," sets the reading and
// stops there. The commit needs at least one character after the name's comma, be it "x" or
// another comma; with nothing there the name is set but no point is committed.
TEST(ObservationRecord, WhereShortRecordsEnd) {
  const struct {
    std::string_view record;
    std::string expected;
  } cases[] = {
      {"g", Start({})},
      {"g,01", Start({})},
      {"g,1,", Start({})},
      {"g,,", Start({})},
      {"g,012,", Start({})},
      {"g,01,", Start({})},
      {"g,41,", Start({"GetPointIndex -> 100"})},
      {"g,01,12345,", Start({"SetReading 12.345"})},
      {"g,01,12345,678,", Start({"SetReading 12.345", "SetDistance 6.78"})},
      {"g,01,12345,678,5,6,7,", Start({"SetReading 12.345", "SetDistance 6.78"})},
      {"g,01,12345,678,5,6,7, P 1 ,", Start({"SetReading 12.345", "SetDistance 6.78", "SetPointName \"P 1\""})},
      {"g,01,12345,678,5,6,7,P1,x",
       Start({"SetReading 12.345", "SetDistance 6.78", "SetPointName \"P1\"", "CommitPoint"})},
      {"g,01,12345,678,5,6,7,P1,,",
       Start({"SetReading 12.345", "SetDistance 6.78", "SetPointName \"P1\"", "CommitPoint"})},
      {"g,91,12345,678,5,6,7,P1,x", Start({"GetPointIndex -> 100", "SetReading 12.345", "SetDistance 6.78",
                                           "SetPointName \"P1\"", "CommitPointAt 100"})},
      {"g,01,,,,,,   ,x", Start({"SetReading 0", "SetDistance 0", "SetPointName \"\"", "CommitPoint"})},
      {"gXYZ,01,1,1,,,,P,x", Start({"SetReading 0.001", "SetDistance 0.01", "SetPointName \"P\"", "CommitPoint"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(RecordCalls(c.record), c.expected);
  }
}

// The script's sightKind is what GetSightKind answers. A report follows only when it equals the
// kind the record has just set: "h" sets 1 and reports on 1, "j" sets 2 and reports on 2, while
// "i" on 1 and "g" on 2 report nothing. "k" sets 3 and does not ask.
TEST(ObservationRecord, KindsPerLetter) {
  TopconView::Script repeated;
  repeated.sightKind = 1;
  EXPECT_EQ(RecordCalls("h", repeated), Lines({"BeginPoint", "SetRecordCode \"h\"", "SetSightKind 1",
                                               "GetSightKind -1 -> 1", "ReportRepeatedKind1 1"}));
  EXPECT_EQ(RecordCalls("i", repeated),
            Lines({"BeginPoint", "SetRecordCode \"i\"", "SetSightKind 2", "GetSightKind -1 -> 1"}));
  repeated.sightKind = 2;
  EXPECT_EQ(RecordCalls("j", repeated), Lines({"BeginPoint", "SetRecordCode \"j\"", "SetSightKind 2",
                                               "GetSightKind -1 -> 2", "ReportRepeatedKind2 1"}));
  EXPECT_EQ(RecordCalls("g", repeated),
            Lines({"BeginPoint", "SetRecordCode \"g\"", "SetSightKind 1", "GetSightKind -1 -> 2"}));
  repeated.sightKind = 3;
  EXPECT_EQ(RecordCalls("k", repeated), Lines({"BeginPoint", "SetRecordCode \"k\"", "SetSightKind 3"}));
}

TEST(ObservationRecord, MarksFlagPointsByTheirLowBits) {
  // A mark whose code has bit 0x04 or 0x08 set asks for an index and commits at it.
  for (int mark = 1; mark < 256; ++mark) {
    // Either of these would end the field or the line instead of standing as a mark.
    if (mark == ',' || mark == '\n') continue;
    // For example '4' is 0x34 and has bit 0x04, '9' is 0x39 and has 0x08, '1' is 0x31 and has
    // neither.
    const bool flagged = (mark & 0x0C) != 0;
    std::string record = "k,";
    record += static_cast<char>(mark);
    record += "0,1,1,,,,P,x";
    SCOPED_TRACE(mark);
    const std::string calls = RecordCalls(record);
    EXPECT_EQ(calls.find("GetPointIndex -> 100\n") != std::string::npos, flagged) << calls;
    EXPECT_EQ(calls.find(flagged ? "CommitPointAt 100\n" : "CommitPoint\n") != std::string::npos, true) << calls;
  }
}

// The character after the mark places the decimal point: 12345 is divided by 1000 to 12.345 under
// '1', by 100000 to 0.12345 under '3'. The distance is divided by 100, or by 1000 under '3' and
// '8'. A letter such as 'z' gives what '0' gives.
TEST(ObservationRecord, ScaleCodesOfReadingAndDistance) {
  const struct {
    char code;
    std::string_view reading;
    std::string_view distance;
  } cases[] = {{'0', "1.2345", "123.45"}, {'1', "12.345", "123.45"},  {'3', "0.12345", "12.345"},
               {'4', "123.45", "123.45"}, {'8', "0.12345", "12.345"}, {'9', "12.345", "123.45"},
               {'z', "1.2345", "123.45"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string calls = RecordCalls(std::string("k,0") + c.code + ",12345,12345,");
    EXPECT_NE(calls.find("SetReading " + std::string(c.reading) + "\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetDistance " + std::string(c.distance) + "\n"), std::string::npos) << calls;
  }
}

// A trailing tab stays in the name, unlike outer blanks; the trace shows it and the high bytes as
// hex escapes.
TEST(ObservationRecord, NamesAreBytesAsRead) {
  EXPECT_NE(RecordCalls("k,00,1,1,,,,\xCF\xD0 1\t,x").find("SetPointName \"\\xCF\\xD0 1\\x09\""), std::string::npos);
}

// Names are copied for the target in fixed steps where enough text follows them: names of
// every length around those steps, at the end of the text and with lines behind them, must
// come out whole, their outer blanks cut.
TEST(ObservationRecord, NamesOfEveryLengthWhereverTheyStand) {
  // Puts 45 bytes behind the record, so that even a short name has plenty of text after it.
  const std::string behind = "\n" + std::string(40, 'x') + ",\nt\n";
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string name;
    for (std::size_t k = 0; k < length; ++k) name += static_cast<char>('A' + k % 26);
    for (const std::string_view around : {"", "  "}) {
      const std::string record = "k,00,1,1,,,," + std::string(around) + name + std::string(around) + ",x";
      for (const std::string& text : {record, record + behind, record + "\n"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string calls = TestSupport::Import(text);
        EXPECT_NE(calls.find("SetPointName \"" + name + "\"\n"), std::string::npos) << calls;
      }
    }
  }
}

TEST(ObservationRecord, RepeatReportCarriesTheLineNumber) {
  TopconView::Script repeated;
  repeated.sightKind = 2;
  const std::string calls = TestSupport::Import("b,0,R,P,0,\nx\n\nv\ni,01,\n", repeated);
  EXPECT_NE(calls.find("ReportRepeatedKind2 5\n"), std::string::npos) << calls;
}

}  // namespace
