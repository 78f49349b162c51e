// A mail (.eml) as a ReturnedSource: its attachments are its entries, each at its file name, and
// an attached archive or mail is opened in turn. The mail is read whole into memory, within the
// bound of one file; its attachments, decoded, are never larger than it.
#include <algorithm>
#include <cctype>
#include <set>

#include "given/mime_parts.h"
#include "given/returned_file.h"
#include "given/returned_folder.h"
#include "given/returned_source.h"

namespace DiagnosticSummary {
namespace {

// Takes the mail apart once, in the constructor; walk, read and open then work on files_ alone.
// The attachments are decoded copies, so the mail's bytes need to live only until the constructor
// returns.
class MailSource final : public ReturnedSource {
 public:
  MailSource(std::string name, std::string_view bytes) : name_(std::move(name)) {
    MailParts parts = mailParts(bytes);
    subject_ = std::move(parts.subject);
    date_ = std::move(parts.date);
    problems_ = std::move(parts.problems);
    std::set<std::string> taken;
    for (std::size_t i = 0; i < parts.attachments.size(); ++i) {
      auto& attachment = parts.attachments[i];
      // Two attachments of one name (a ticket's two articles' logs.zip) are kept apart.
      std::string path = attachment.name;
      // When the second and third attachments are both netstat1.log, the third becomes "attachment
      // 3/netstat1.log". mailParts leaves no slash in a name, so such a path cannot clash with
      // another attachment's own name.
      if (!taken.insert(path).second) {
        path = "attachment " + std::to_string(i + 1) + "/" + attachment.name;
        taken.insert(path);
      }
      files_.emplace_back(std::move(path), std::move(attachment.bytes));
    }
  }

  std::string name() const override { return "the mail " + name_; }
  std::string kind() const override { return "mail"; }

  // The note on subject, date and count is written before the first entry is reported, so it is
  // there even if seen stops the walk at once.
  void walk(const std::function<bool(const SourceEntry&)>& seen,
            std::vector<std::string>& notes) override {
    std::string note = name() + ": subject \"" + subject_ + "\"";
    if (!date_.empty()) note += ", sent " + date_;
    note += files_.empty() ? ", with no attachment"
                           : ", " + std::to_string(files_.size()) +
                                 (files_.size() == 1 ? " attachment" : " attachments");
    notes.push_back(std::move(note));
    for (const auto& problem : problems_) notes.push_back(name() + ": " + problem);
    // A folder exists here only as the front of a path, so it is reported once, just before the
    // first file in it: "attachment 3", then "attachment 3/netstat1.log".
    std::set<std::string> folders;
    for (const auto& [path, bytes] : files_) {
      const auto slash = path.find('/');
      if (slash != std::string::npos && folders.insert(path.substr(0, slash)).second &&
          !seen({path.substr(0, slash), true, std::nullopt}))
        return;
      if (!seen({path, false, std::nullopt})) return;
    }
  }

  std::map<std::string, EntryRead> read(const std::map<std::string, EntryWant>& wanted) override {
    std::map<std::string, EntryRead> result;
    for (const auto& [wantedPath, want] : wanted) {
      const std::string& path = wantedPath;
      EntryRead& read = result[path];
      const auto file = std::find_if(files_.begin(), files_.end(),
                                     [&](const auto& entry) { return entry.first == path; });
      // A path the mail does not hold gets a problem of its own, and the other paths are still
      // read.
      if (file == files_.end()) {
        read.problem = "not in the mail";
        continue;
      }
      const std::string& bytes = file->second;
      // The smaller value is taken in uintmax_t, since keep may not fit a size_t. The result is
      // never above bytes.size(), so the cast loses nothing and the subtraction below cannot wrap.
      const std::size_t kept =
          static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size(), want.keep));
      read.total = bytes.size();
      read.mark = bytes.substr(0, 2);
      read.more = !want.end && bytes.size() > want.keep;
      // Of 10 bytes with keep 4, the end gives bytes 6 to 9 and the start gives bytes 0 to 3.
      read.bytes = want.end ? bytes.substr(bytes.size() - kept) : bytes.substr(0, kept);
    }
    return result;
  }

  std::unique_ptr<ReturnedSource> open(const std::string& path, std::string& problem) override {
    const auto file = std::find_if(files_.begin(), files_.end(),
                                   [&](const auto& entry) { return entry.first == path; });
    if (file == files_.end()) {
      problem = "not in the mail";
      return nullptr;
    }
    return openArchiveBytes(path, file->second, problem);
  }

 private:
  std::string name_;
  std::string subject_;
  std::string date_;
  std::vector<std::string> problems_;
  std::vector<std::pair<std::string, std::string>> files_;  // path, bytes
};

}  // namespace

// Compares the last four characters without regard to case, so "Ticket.EML" counts. The length
// check comes first because end() - 4 would lie before the start of a shorter name.
bool isMailName(std::string_view name) {
  return name.size() >= 4 && std::equal(name.end() - 4, name.end(), ".eml", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::unique_ptr<ReturnedSource> openMailBytes(const std::string& name, const std::string& bytes,
                                              std::string& problem) {
  // Has to come before the parsing: mailParts takes any bytes without complaint, and a plain text
  // would open as a mail with no attachment.
  if (!looksLikeMail(bytes)) {
    problem = "it holds no mail's header";
    return nullptr;
  }
  const auto slash = name.find_last_of('/');
  // Only the last part of the path names the mail: "article-3/ticket.eml" is shown as "the mail
  // ticket.eml".
  return std::make_unique<MailSource>(slash == std::string::npos ? name : name.substr(slash + 1),
                                      bytes);
}

std::unique_ptr<ReturnedSource> openMailFile(const std::filesystem::path& file,
                                             std::string& problem) {
  const ReturnedFile opened(file);
  if (!opened.problem().empty()) {
    problem = opened.problem();
    return nullptr;
  }
  // Checked before the read, so an overlong file is never loaded into memory.
  if (opened.size() > kFileBound) {
    problem = "it is larger than " + std::to_string(kFileBound) + " bytes";
    return nullptr;
  }
  return openMailBytes(utf8Name(file.filename()),
                       opened.read(0, static_cast<std::size_t>(opened.size())), problem);
}

}  // namespace DiagnosticSummary
