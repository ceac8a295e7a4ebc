# Fails when the host reaches past the engine layer's API, or the layer
# into the host: run at every build (cmake -DROOT=<tree> -P this file).
#
# Host folders may include the layer's headers only as include/...; they may
# not include its runtime, its private libraries, or name a method of the
# DevTools protocol, which only the layer speaks. The layer includes
# nothing of the host.

set(host_folders app bridge channel manager samples tab tests utils)
set(host_layer_folders app bridge channel manager tab utils)

# Every domain of the protocol but Log, whose name the host's own Log.ini
# would match.
set(domains "Accessibility|Animation|Audits|Autofill|BackgroundService|Browser|CSS|CacheStorage|Cast|Console|DOM|DOMDebugger|DOMSnapshot|DOMStorage|Database|Debugger|DeviceAccess|DeviceOrientation|Emulation|EventBreakpoints|Extensions|FedCm|Fetch|FileSystem|HeadlessExperimental|HeapProfiler|IO|IndexedDB|Input|Inspector|LayerTree|Media|Memory|Network|Overlay|PWA|Page|Performance|PerformanceTimeline|Preload|Profiler|Runtime|Schema|Security|ServiceWorker|Storage|SystemInfo|Target|Tethering|Tracing|WebAudio|WebAuthn")
set(layer_internals "#[ \t]*include[ \t]*[<\"](\\.\\./)*(cef/|[^\">]*runtime/|nlohmann/)")
set(protocol_method "(^|[^A-Za-z0-9_])(${domains})\\.[a-z][A-Za-z]+")
string(REPLACE ";" "|" host_names "${host_layer_folders}")
set(host_include "#[ \t]*include[ \t]*[<\"](\\.\\./)*(${host_names})/")

set(faults "")
function(scan folders pattern what)
  foreach(folder ${folders})
    file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.rc")
    foreach(file ${files})
      file(STRINGS "${file}" hits REGEX "${pattern}")
      foreach(hit ${hits})
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        string(STRIP "${hit}" hit)
        string(APPEND faults "  ${name}: ${what}: ${hit}\n")
      endforeach()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

scan("${host_folders}" "${layer_internals}" "includes the engine layer's internals")
scan("${host_folders}" "${protocol_method}" "names a DevTools method")
scan("cef" "${host_include}" "includes the host")

if(faults)
  message(FATAL_ERROR "The boundary between the host and the engine layer is crossed:\n${faults}"
                      "The host uses the layer through include/cef_*.h only; the layer includes nothing of the host.")
endif()
file(TOUCH "${STAMP}")
