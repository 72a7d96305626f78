#pragma once
// The maker's web pages that the Help and products menus open, and the
// captions of the products menu's two items. They are the maker's to set
// (the ones here are placeholders on example.com).
#include <array>

namespace tenvik::program {

struct WebPages {
  const char* documentation;  // "Online documentation" when no README lies beside the program
  const char* home;           // "MERVO Find and Replace web site"
  struct Product {
    const char* caption;
    const char* address;
  };
  std::array<Product, 2> products;  // the products menu, in order
};

inline constexpr WebPages kWebPages{
    "https://www.example.com/mervo/find-and-replace/documentation/",
    "https://www.example.com/mervo/find-and-replace/",
    {{{"MERVO Text Compare", "https://www.example.com/mervo/text-compare/"},
      {"MERVO File Renamer", "https://www.example.com/mervo/file-renamer/"}}},
};

// The user's guide shipped beside the program.
inline constexpr const char* kReadmeFile = "README.md";

}  // namespace tenvik::program
