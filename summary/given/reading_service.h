// The first stage of reading what was given (returned_folder.h), done in this process or, as a
// reading process, for the reader that started it: requests read from its input one after
// another, each answered on its output with its progress, each set as soon as it is read, and
// its end (reading_wire.h).
//
// Failures: what was given that cannot be read is the end's unreadable; nothing thrown but
// memory's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "given/reading_wire.h"

namespace DiagnosticSummary {

// Reads what was given here: each set to onSet as it is read, each entry walked told to seen.
ReadEnd readHere(const std::filesystem::path& given, std::uintmax_t fileBound,
                 std::size_t entryLimit, const std::function<void(ReturnedFolder)>& onSet,
                 const ReadingSeen& seen = {});

// Answers every request that input gives until it ends; 0 when it ended between requests, 2
// when it gave something else, 1 when an answer could not be written.
int serveReadingRequests(const std::function<std::size_t(char*, std::size_t)>& input,
                         const std::function<bool(std::string_view)>& output);

// The option that makes the reader's program a reading process; it is no option for support.
inline constexpr std::string_view kReadingProcessOption = "--reading-process";

}  // namespace DiagnosticSummary
