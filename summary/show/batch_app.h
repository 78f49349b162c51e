// The reader's --batch command line: every entry of an inbox folder read as one ticket, one row
// each, then the totals.
//
// Failures: none thrown; an inbox that cannot be read, or a command line it does not accept, is
// said on err and gives a non-zero exit code.
#pragma once

#include <boost/program_options.hpp>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace DiagnosticSummary {

// --batch FOLDER, --csv, --ports FILE.csv.
void addBatchOptions(boost::program_options::options_description& options);

// The usage line of a batch.
std::string batchUsage();

// With --batch in values (else false): the batch's exit code in code, 0 when the inbox was read
// (tickets that cannot be read included), 1 when it cannot be, else refuse's for a command line
// it does not take. readingProgram: the tickets are read in bounded reading processes of that
// program, one per thread (batch_read.h); empty: in this process.
bool runBatchIfAsked(const boost::program_options::variables_map& values, std::ostream& out,
                     std::ostream& err, const std::function<int(const std::string&)>& refuse,
                     int& code, const std::filesystem::path& readingProgram = {});

}  // namespace DiagnosticSummary
