/*
 * Builds the text run by run until it holds the bytes asked for: a job header ahead of runs 1, 21,
 * 41 and so on, a start record, up to 200 observations and a closing record. One generator feeds
 * the random fields, so an added draw changes the text after it.
 */
#include "bench/SampleFile.h"

#include <cstdint>
#include <random>

namespace Bench {

std::string MakeSampleText(std::size_t bytes) {
  std::mt19937 random(4417);  // fixed seed: the same file every run
  const auto number = [&](int low, int high) {
    return std::to_string(std::uniform_int_distribution(low, high)(random));
  };
  std::string text;
  text.reserve(bytes + 256);
  int run = 0;
  while (text.size() < bytes) {
    if (run % 20 == 0) text += "a,1,Leveling job " + number(1, 99) + ",Section " + number(1, 9) + ",DL-502,\r\n";
    ++run;
    if (run % 2 == 0) {
      text += "b,2,Line " + std::to_string(run) + ",BM" + number(1, 999) + "," + number(90000, 160000) + ",\r\n";
    } else {
      text += "c,3,Line " + std::to_string(run) + ",2,,BM" + number(1, 999) + "," + number(900000, 1600000) + ",\r\n";
    }
    // The size is tested before each observation, so the last run may stop short; its closing
    // record still follows, which takes the text slightly past `bytes`.
    for (int station = 0; station < 200 && text.size() < bytes; ++station) {
      const char* code = station % 7 == 3 ? "40" : "00";
      const std::string point = "TP" + std::to_string(station);
      text += std::string(station % 2 == 0 ? "g," : "i,") + code + "," + number(5000, 29999) + "," + number(500, 5000) +
              ",0,0,0," + point + ",1\r\n";
      if (station % 25 == 0)
        text += "k,00," + number(5000, 29999) + "," + number(500, 5000) + ",0,0,0,S" + point + ",1\r\n";
    }
    text += "t,2026-11-14,08:41\r\n";
  }
  return text;
}

}  // namespace Bench
