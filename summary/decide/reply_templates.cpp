// How a template of reply_words.cpp is filled: its fields by name, a list joined as the language
// joins one.
#include <stdexcept>

#include "decide/reply_words.h"

namespace DiagnosticSummary {

// The code must match exactly; an unknown one gives null, which the caller has to check.
const LanguageWords* languageOf(std::string_view code) {
  for (const auto& language : replyLanguages()) {
    if (language.code == code) return &language;
  }
  return nullptr;
}

// A sentence the language lacks gives an empty text, not an error; filling that with any field
// then throws in filled.
std::string_view templateOf(const LanguageWords& language, Sentence sentence) {
  for (const auto& [key, text] : language.sentences) {
    if (key == sentence) return text;
  }
  return {};
}

// Lists names in order of appearance, repeats included; an opening brace without a closing one
// ends the search.
std::vector<std::string> fieldsOf(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(open + 1, close - open - 1));
  }
  return names;
}

// Copies the text between fields and puts in each value. The search goes on in the template, never
// in the result, so braces inside a value stay as they are.
std::string filled(std::string_view text, const std::vector<Field>& fields,
                   std::string_view listAnd) {
  std::string result;
  std::vector<bool> used(fields.size(), false);
  std::size_t at = 0;
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', at)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    result += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    std::size_t index = 0;
    while (index < fields.size() && fields[index].name != name) ++index;
    if (index == fields.size())
      throw std::logic_error("no value for the field {" + std::string(name) +
                             "} of: " + std::string(text));
    used[index] = true;
    const auto& values = fields[index].values;
    // With " and " as listAnd, three values a, b, c become "a, b and c"; an empty list adds
    // nothing.
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) result += i + 1 == values.size() ? std::string(listAnd) : std::string(", ");
      result += values[i];
    }
    at = close + 1;
  }
  result += text.substr(at);
  // A field given but not named in the template throws as well, so the two must agree both ways.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!used[i])
      throw std::logic_error("the field {" + std::string(fields[i].name) +
                             "} is not in: " + std::string(text));
  }
  return result;
}

// Takes no language: notes read the same whatever language the reply is in.
std::string noteText(Note note, const std::vector<Field>& fields) {
  return filled(templateOf(note), fields);
}

}  // namespace DiagnosticSummary
