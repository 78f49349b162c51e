#include "decide/reply_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

// Each language of the replies, with words its set must use for what the customer clicks: a new
// language is one row here.
struct LanguageRow {
  const char* code;
  const char* name;
  std::vector<std::string> windowsWords;  // Windows' own names, in that language's Windows
};
const LanguageRow kLanguageRows[] = {
    {"en", "English", {"Command Prompt", "File Explorer", "Send to > Compressed (zipped) folder"}},
    {"de", "German", {"Eingabeaufforderung", "Explorer", "Senden an > ZIP-komprimierter Ordner"}},
};

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Every language has every sentence once, with the English one's fields, no brace left open,
// and Windows' own names; a text the mail could spoil (a long dash, typographic quotes) is none.
TEST(ReplyWords, EveryLanguageHasEverySentenceWithItsFields) {
  ASSERT_EQ(replyLanguages().size(), std::size(kLanguageRows));
  const LanguageWords& english = replyLanguages().front();
  for (const auto& row : kLanguageRows) {
    const LanguageWords* language = languageOf(row.code);
    ASSERT_NE(language, nullptr) << row.code;
    EXPECT_EQ(language->name, row.name);
    EXPECT_FALSE(language->evidence.empty()) << row.code;
    std::string all;
    for (std::size_t s = 0; s < kSentenceCount; ++s) {
      const auto sentence = static_cast<Sentence>(s);
      const auto count = std::count_if(language->sentences.begin(), language->sentences.end(),
                                       [&](const auto& entry) { return entry.first == sentence; });
      EXPECT_EQ(count, 1) << row.code << ": sentence " << s;
      const std::string_view text = templateOf(*language, sentence);
      EXPECT_FALSE(text.empty()) << row.code << ": sentence " << s;
      EXPECT_EQ(sorted(fieldsOf(text)), sorted(fieldsOf(templateOf(english, sentence))))
          << row.code << ": " << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '{'),
                std::count(text.begin(), text.end(), '}'))
          << text;
      for (const char* spoilt : {"\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x80\x9C", "\xE2\x80\x9D",
                                 "\xE2\x80\x9E", "\xE2\x80\x99", "\t", "\n"})
        EXPECT_EQ(text.find(spoilt), std::string_view::npos) << row.code << ": " << text;
      all += std::string(text) + "\n";
    }
    for (const auto& word : row.windowsWords)
      EXPECT_NE(all.find(word), std::string::npos) << row.code << ": " << word;
  }
  EXPECT_EQ(languageOf("fr"), nullptr);
  EXPECT_EQ(languageOf("auto"), nullptr);
  // The English set stays plain ASCII: any mail client shows it.
  for (const auto& [sentence, text] : english.sentences) {
    for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80U) << text;
  }
  for (std::size_t n = 0; n < kNoteCount; ++n)
    EXPECT_FALSE(templateOf(static_cast<Note>(n)).empty()) << "note " << n;
}

TEST(ReplyWords, ATemplateIsFilledByItsFieldsNames) {
  struct Case {
    const char* text;
    std::vector<Field> fields;
    std::string filled;
  };
  const Case cases[] = {
      {"no field", {}, "no field"},
      {"port {port}.", {{"port", {"5001"}}}, "port 5001."},
      {"{a} and {b}, {a} again", {{"b", {"2"}}, {"a", {"1"}}}, "1 and 2, 1 again"},
      {"list: {files}.", {{"files", {"x", "y", "z"}}}, "list: x, y & z."},
      {"two: {files}", {{"files", {"x", "y"}}}, "two: x & y"},
      {"a value with braces {v}", {{"v", {"{w}"}}}, "a value with braces {w}"},
  };
  for (const auto& c : cases) EXPECT_EQ(filled(c.text, c.fields, " & "), c.filled) << c.text;
  EXPECT_EQ(fieldsOf("{a} {b} {a}"), (std::vector<std::string>{"a", "b", "a"}));
  // A table and its caller that disagree fail loudly, not with a half-filled sentence.
  EXPECT_THROW(filled("port {port}", {}), std::logic_error);
  EXPECT_THROW(filled("port {port}", {{"port", {"1"}}, {"pid", {"2"}}}), std::logic_error);
  EXPECT_EQ(noteText(Note::CannotTell, {{"port", {"port 5001"}}}),
            "port 5001: the files cannot tell which program that is");
}

}  // namespace
}  // namespace DiagnosticSummary
