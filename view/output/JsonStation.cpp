/*
 * Appends a station's values to the caller's member list in one chain, without braces, so the
 * caller opens and closes the object. An optional value that is missing is written as null instead
 * of being left out: a station without a first and second difference still has both keys, and a
 * reader finds the same set for each station.
 */
#include "view/output/JsonStation.h"

namespace TopconView {

void AppendJsonStation(Members& members, const Station& station, Encoding encoding) {
  members.Integer("number", station.number)
      .Integer("line", station.line)
      .Text("backsight", station.backsight, encoding)
      .Text("foresight", station.foresight, encoding)
      .Number("backsightReading", station.backsightReading)
      .Number("foresightReading", station.foresightReading)
      .Integer("backsightCount", station.backsightCount)
      .Integer("foresightCount", station.foresightCount)
      .Integer("intermediateCount", station.intermediates)
      .Number("backsightDistance", station.backsightDistance)
      .Number("foresightDistance", station.foresightDistance)
      .Optional("collimationHeight", station.collimation)
      .Number("difference", station.difference)
      .Number("imbalance", station.imbalance)
      .Number("accumulatedImbalance", station.accumulated)
      .Optional("firstDifference", station.firstDifference)
      .Optional("secondDifference", station.secondDifference)
      .Optional("differencesApartMm", station.DifferencesApartMm());
}

}  // namespace TopconView
