/*
 * Formats one two-peg test, as an indented block of text for people and as a JSON object for
 * programs. Both go through the stations in their order and only append to the buffer. They part
 * where no collimation was found: the text ends with the problem, while the JSON keeps its members
 * and gives the problem as one of them.
 */
#include "view/output/TwoPegText.h"

#include <string>

#include "view/output/JsonText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// Zero and positive values get a plus; a negative one has its minus from AppendFixed. The sign is
// chosen before rounding, so 0.04 at one decimal gives +0.0.
void Signed(OutputBuffer& out, double value, int decimals) {
  if (value >= 0) out += '+';
  AppendFixed(out, value, decimals);
}

}  // namespace

void AppendTwoPegBlock(OutputBuffer& out, const TwoPegTest& test, std::optional<Encoding> encoding) {
  out += "\nTwo-peg test of " + ShownName(test.file);
  if (test.run > 0) out += " run " + std::to_string(test.run);
  out += ":\n";
  for (std::size_t i = 0; i < test.stations.size(); ++i) {
    const TwoPegStation& station = test.stations[i];
    out += "  station " + std::to_string(i + 1) + ", run " + std::to_string(station.run) + " line " +
           std::to_string(station.line) + ": " + ForDisplay(test.pegA, encoding) + " at ";
    AppendFixed(out, station.toA, 2);
    out += " m, " + ForDisplay(test.pegB, encoding) + " at ";
    AppendFixed(out, station.toB, 2);
    out += " m: reading on " + ForDisplay(test.pegA, encoding) + " - reading on " + ForDisplay(test.pegB, encoding) +
           " = ";
    Signed(out, station.difference, 4);
    out += " m\n";
  }
  // Without arcsec the problem is the last line. Beyond this point curvedArcsec is read without a
  // test, so whoever fills in the test must set it whenever arcsec is set.
  if (!test.arcsec) {
    out += "  no collimation: " + test.problem + '\n';
    return;
  }
  out += "  collimation c = ";
  Signed(out, *test.arcsec, 1);
  out += "\" (the line of sight ";
  // Zero counts as rising, in step with the plus that Signed gives it.
  out += *test.arcsec >= 0 ? "rises" : "falls";
  out += "), with curvature and refraction (k ";
  AppendFixed(out, test.refraction, 2);
  out += ") ";
  Signed(out, *test.curvedArcsec, 1);
  out += "\": give --collimation ";
  // The values to give on the command line carry no plus: a c shown as +3.2 is given as 3.2.
  AppendFixed(out, *test.arcsec, 1);
  out += ", or --collimation ";
  AppendFixed(out, *test.curvedArcsec, 1);
  out += " with --curvature\n";
}

void AppendJsonTwoPeg(OutputBuffer& out, const TwoPegTest& test, Encoding encoding) {
  out += '{';
  Members members(out);
  members.Plain("file", ShownName(test.file))
      .Integer("run", test.run)
      .Text("pegA", test.pegA, encoding)
      .Text("pegB", test.pegB, encoding)
      .Integer("stationCount", test.stationCount)
      .Raw("stations", "[");
  for (std::size_t i = 0; i < test.stations.size(); ++i) {
    const TwoPegStation& station = test.stations[i];
    // The array's items are written by hand between Raw, which opened it, and the bracket after
    // the loop; members goes on with the outer object only then.
    out += i == 0 ? "{" : ", {";
    Members item(out);
    item.Integer("run", station.run)
        .Integer("line", station.line)
        .Number("toA", station.toA)
        .Number("toB", station.toB)
        .Number("difference", station.difference);
    out += '}';
  }
  out += ']';
  members.Optional("arcsec", test.arcsec)
      .Optional("curvedArcsec", test.curvedArcsec)
      .Number("refraction", test.refraction);
  if (test.problem.empty()) {
    members.Raw("problem", "null");
  } else {
    members.Plain("problem", test.problem);
  }
  out += '}';
}

}  // namespace TopconView
