/*
 * Supplies the names and source of the agent script, and the two steps that turn a CSS cursor into
 * a Windows one. A keyword the agent reports goes through CursorTypeOf to the framework's type,
 * and that type through SystemCursorOf to a handle; PageEvents::ReportCursor passes both results
 * to the client. Neither step fails on unknown input: both fall back to the arrow.
 */
#include "runtime/browser/page_agent.h"

#include <map>

#include "runtime/browser/page_agent_js.h"

namespace cef_runtime {

// The header's extern declarations give these constants external linkage, so it must stay included
// here. PageEvents compares context names with the first and binding names with the second, so the
// agent has to be set up under exactly these names.
const char kAgentWorld[] = "cef_runtime_agent";
const char kAgentBinding[] = "__cefRuntimeReport";

const char* AgentScript() { return scripts::kPageAgent; }

// Mind the names: CSS "pointer" is the hand (CT_HAND), while CT_POINTER is the arrow of "default".
// Keywords not listed, such as "auto", give CT_POINTER as well.
cef_cursor_type_t CursorTypeOf(const std::string& cssCursor) {
  static const std::map<std::string, cef_cursor_type_t> kTypes = {
      {"default", CT_POINTER},
      {"crosshair", CT_CROSS},
      {"pointer", CT_HAND},
      {"text", CT_IBEAM},
      {"wait", CT_WAIT},
      {"help", CT_HELP},
      {"e-resize", CT_EASTRESIZE},
      {"n-resize", CT_NORTHRESIZE},
      {"ne-resize", CT_NORTHEASTRESIZE},
      {"nw-resize", CT_NORTHWESTRESIZE},
      {"s-resize", CT_SOUTHRESIZE},
      {"se-resize", CT_SOUTHEASTRESIZE},
      {"sw-resize", CT_SOUTHWESTRESIZE},
      {"w-resize", CT_WESTRESIZE},
      {"ns-resize", CT_NORTHSOUTHRESIZE},
      {"ew-resize", CT_EASTWESTRESIZE},
      {"nesw-resize", CT_NORTHEASTSOUTHWESTRESIZE},
      {"nwse-resize", CT_NORTHWESTSOUTHEASTRESIZE},
      {"col-resize", CT_COLUMNRESIZE},
      {"row-resize", CT_ROWRESIZE},
      {"all-scroll", CT_MOVE},
      {"move", CT_MOVE},
      {"vertical-text", CT_VERTICALTEXT},
      {"cell", CT_CELL},
      {"context-menu", CT_CONTEXTMENU},
      {"alias", CT_ALIAS},
      {"progress", CT_PROGRESS},
      {"no-drop", CT_NODROP},
      {"copy", CT_COPY},
      {"none", CT_NONE},
      {"not-allowed", CT_NOTALLOWED},
      {"zoom-in", CT_ZOOMIN},
      {"zoom-out", CT_ZOOMOUT},
      {"grab", CT_GRAB},
      {"grabbing", CT_GRABBING},
  };
  auto it = kTypes.find(cssCursor);
  return it == kTypes.end() ? CT_POINTER : it->second;
}

// Windows has fewer stock cursors than there are types, so several share one: CT_EASTRESIZE and
// CT_COLUMNRESIZE both show IDC_SIZEWE. Types without a case, such as CT_GRAB, keep the arrow.
HCURSOR SystemCursorOf(cef_cursor_type_t type) {
  const wchar_t* id = IDC_ARROW;
  switch (type) {
    case CT_HAND: id = IDC_HAND; break;
    case CT_IBEAM: id = IDC_IBEAM; break;
    case CT_CROSS: id = IDC_CROSS; break;
    case CT_WAIT: id = IDC_WAIT; break;
    case CT_PROGRESS: id = IDC_APPSTARTING; break;
    case CT_HELP: id = IDC_HELP; break;
    case CT_NOTALLOWED:
    case CT_NODROP: id = IDC_NO; break;
    case CT_MOVE: id = IDC_SIZEALL; break;
    case CT_EASTRESIZE:
    case CT_WESTRESIZE:
    case CT_EASTWESTRESIZE:
    case CT_COLUMNRESIZE: id = IDC_SIZEWE; break;
    case CT_NORTHRESIZE:
    case CT_SOUTHRESIZE:
    case CT_NORTHSOUTHRESIZE:
    case CT_ROWRESIZE: id = IDC_SIZENS; break;
    case CT_NORTHEASTRESIZE:
    case CT_SOUTHWESTRESIZE:
    case CT_NORTHEASTSOUTHWESTRESIZE: id = IDC_SIZENESW; break;
    case CT_NORTHWESTRESIZE:
    case CT_SOUTHEASTRESIZE:
    case CT_NORTHWESTSOUTHEASTRESIZE: id = IDC_SIZENWSE; break;
    default: break;
  }
  // With a null module this loads a shared system cursor, which the receiver must not destroy.
  return LoadCursorW(nullptr, id);
}

}  // namespace cef_runtime
