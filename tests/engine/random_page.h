#pragma once

#include <random>
#include <string>

#include "page_vocabulary.h"

namespace velmorin::testing {

// A random page of up to 400 pieces of the page vocabulary.
inline std::string RandomPage(std::mt19937& random) {
  std::uniform_int_distribution<int> count(0, 400);
  std::string page;
  for (int n = count(random); n > 0; --n) page += PageVocabulary::Get().Piece(random);
  return page;
}

}  // namespace velmorin::testing
