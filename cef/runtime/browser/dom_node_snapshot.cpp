/*
 * Copies the agent's JSON report into fields once, at construction, so the getters never touch
 * JSON; absent keys become empty strings or false.
 */
#include "runtime/browser/dom_node_snapshot.h"

namespace cef_runtime {

DomNodeSnapshot::DomNodeSnapshot(const Json& report)
    : tag_(report.value("tag", std::string())),
      type_(report.value("type", std::string())),
      value_(report.value("value", std::string())),
      markup_(report.value("markup", std::string())),
      text_(report.value("text", std::string())),
      editable_(report.value("editable", false)),
      formControl_(report.value("form", false)) {
  for (const Json& pair : report.value("attrs", Json::array())) {
    // Entries other than a pair of strings are skipped; a repeated name keeps its last value.
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
      attributes_[pair[0].get<std::string>()] = pair[1].get<std::string>();
    }
  }
}

CefString DomNodeSnapshot::GetElementAttribute(const CefString& attrName) {
  auto it = attributes_.find(attrName);
  // An absent attribute reads like an empty one; HasElementAttribute tells them apart.
  return it == attributes_.end() ? CefString() : it->second;
}

}  // namespace cef_runtime
