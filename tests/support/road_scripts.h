// How a whole session reaches the dialog of each road that writes a file (the write
// gate's table), for the tests that walk them all.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/write_gate.h"
#include "support/session_fixtures.h"

namespace kal::test {

// How a session reaches the dialog of each road that writes (the write gate's table), the
// file of its own it is given at last in another folder ("": the dialog cancelled), and the
// answers that bring it back to the main menu after that.
struct RoadScript {
  std::vector<std::string> to_dialog;
  std::string own;
  std::vector<std::string> back;
};

inline std::map<WriteRoad, RoadScript> road_scripts() {
  const std::vector<std::string> results = {"answer 5", "answer 3", "answer 1", "answer 2",
                                            "answer",   "answer",   "answer 3"};
  // The field-book memory filled from the job's own field-book file first.
  const std::vector<std::string> book = {"answer 10", "answer 6", "answer 2", "dialog J.Y", "answer 7"};
  return {
      {WriteRoad::JobSave, {{"answer 5", "answer 4", "answer 1"}, "", {}}},
      {WriteRoad::PartialSave, {{"answer 5", "answer 4", "answer 2"}, "side.PRN", {"answer 1", "answer"}}},
      {WriteRoad::HandOver,
       {{"answer 7", "answer 4", "answer", "answer K1", "answer K2", "answer"},
        "hand.PRN",
        {"answer N", "answer", "answer"}}},
      {WriteRoad::Drawing, {{"answer 9", "answer 6"}, "side.DXF", {"answer", "answer", "answer"}}},
      {WriteRoad::SimaProfile,
       {{"answer 7", "answer 7"}, "side.SIM", {"answer", "answer 1", "answer", "answer N", "answer"}}},
      {WriteRoad::SimaSections, {{"answer 7", "answer 8"}, "side.SIM", {"answer", "answer", "answer"}}},
      {WriteRoad::Settings, {{"key F4", "click main 11 365"}, "side.DEF", {"click main 200 365"}}},
      {WriteRoad::FieldBook, {{"answer 10", "answer 6", "answer 1"}, "side.Y", {"answer"}}},
      {WriteRoad::FieldBookAsSd,
       {{"answer 10", "answer 7", "answer 3", "answer 1"}, "side.SD", {"answer", "answer"}}},
      {WriteRoad::DataCollector, {then(book, {"answer 1"}), "side.SD", {"answer"}}},
      {WriteRoad::DataCollectorFixed, {then(book, {"answer 4"}), "side.S3P", {"answer"}}},
      {WriteRoad::Alignment, {{"answer 3", "answer 7", "answer 1"}, "side.RSN", {"answer"}}},
      {WriteRoad::ResultsPrint, {then(results, {"answer 1"}), "side.TXT", {"answer"}}},
      {WriteRoad::ResultsPointList, {then(results, {"answer 2"}), "side.DD", {"answer"}}},
      // The received program would then wait at the port: the dialog is cancelled.
      {WriteRoad::ProgramReceive, {{"answer 8", "answer 10", "answer 1"}, "", {"answer"}}},
      {WriteRoad::PrintToFile,
       {{"answer 9", "answer 4", "answer 2"}, "side.pdf", {"answer", "answer", "answer", "answer"}}},
  };
}

}  // namespace kal::test
