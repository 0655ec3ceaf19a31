# add_missing_dependency_target(<target> <what it needs> <Debian package>)
# Stands in for a target whose dependency was not found: asked for anyway, it says
# what to install and fails, instead of leaving make to report that it has no rule
# for the target.
function(add_missing_dependency_target target needs package)
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -E echo
      "${target} needs ${needs}, which was not found: install the Debian package ${package}, then configure again: cmake -B ${PROJECT_BINARY_DIR}"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endfunction()
