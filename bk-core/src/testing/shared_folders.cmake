# Makes the folders that several test suites share, once per test run (CTest's
# setup step, or a test executable run by hand): the placeholder game folder,
# written through parents that do not exist yet, and the starter kit made from
# it. Each command's output, error output and status are kept beside it for
# the tests to check.
#   cmake -DBKTOOL=path/to/bktool -DDIR=folder -P shared_folders.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/placeholder" "${DIR}/kit")

function(run name)
  execute_process(COMMAND "${BKTOOL}" ${ARGN}
    OUTPUT_FILE "${DIR}/${name}/out" ERROR_FILE "${DIR}/${name}/err" RESULT_VARIABLE status)
  file(WRITE "${DIR}/${name}/status" "${status}")
endfunction()

run(placeholder fixture "${DIR}/placeholder/new/game")
# A file, a folder and a file, in other letter cases and separators.
run(kit hd-kit "${DIR}/placeholder/new/game" "${DIR}/kit/kit" --scale 2 --only
    "Flics/Trees/TreeMapleLarge.flc,interface/choosedesertbuttons.PCX,Data\\Textures\\Desert\\BrushA0001.bmp/")
