# The Windows build, cross-compiled on Debian (cmake/mingw-w64-x86_64.cmake): its programs and
# tests run under Wine, in a Wine prefix of the build's own, finding the cross-built DLLs
# (scripts/windows-deps.sh) through WINEPATH.
if(NOT KELVORA_WINDOWS_PREFIX)
    message(FATAL_ERROR "KELVORA_WINDOWS_PREFIX must name the folder scripts/windows-deps.sh printed")
endif()
list(APPEND CMAKE_PREFIX_PATH ${KELVORA_WINDOWS_PREFIX})

# Windows 10's interfaces (known folders, WMI, the version API), Unicode throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX
                        WIN32_LEAN_AND_MEAN)

if(CMAKE_CROSSCOMPILING)
    find_program(KELVORA_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(KELVORA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# kelvora_windows_resources(TARGET DESCRIPTION FILE_NAME VERSION [ICON] [MANIFEST]): the version
# resource Windows shows in the file's properties, and for programs the icon and the manifest.
function(kelvora_windows_resources target description file_name version)
    cmake_parse_arguments(R "ICON;MANIFEST" "" "" ${ARGN})
    # Each part a plain number: "09" would read as octal.
    string(REPLACE "." ";" parts ${version})
    list(TRANSFORM parts REPLACE "^0+([0-9])" "\\1")
    list(JOIN parts "," version_commas)
    set(KELVORA_RC_DESCRIPTION ${description})
    set(KELVORA_RC_FILE_NAME ${file_name})
    set(KELVORA_RC_VERSION ${version})
    set(KELVORA_RC_VERSION_COMMAS ${version_commas})
    set(KELVORA_RC_EXTRA "")
    get_target_property(type ${target} TYPE)
    set(KELVORA_RC_FILE_TYPE VFT_APP)
    if(type MATCHES "SHARED_LIBRARY|MODULE_LIBRARY")
        set(KELVORA_RC_FILE_TYPE VFT_DLL)
    endif()
    if(R_ICON)
        string(APPEND KELVORA_RC_EXTRA "1 ICON \"${KELVORA_ICON_FILE}\"\n")
    endif()
    if(R_MANIFEST)
        string(APPEND KELVORA_RC_EXTRA
            "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/kelvora.manifest\"\n")
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    if(R_ICON)
        set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KELVORA_ICON_FILE})
    endif()
endfunction()

# The program's icon, made from its one drawing at the sizes Windows asks for.
find_program(KELVORA_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KELVORA_ICON_FILE ${CMAKE_BINARY_DIR}/kelvora.ico)
set(icon_pngs)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/ico/kelvora-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/ico
        COMMAND ${KELVORA_RSVG_CONVERT} -w ${size} -h ${size}
            ${PROJECT_SOURCE_DIR}/packaging/icons/kelvora.svg -o ${png}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/kelvora.svg VERBATIM)
    list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${KELVORA_ICON_FILE}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py
        ${KELVORA_ICON_FILE} ${icon_pngs}
    DEPENDS ${icon_pngs} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py VERBATIM)
add_custom_target(kelvora_icon_file DEPENDS ${KELVORA_ICON_FILE})

# Qt's own French (its buttons and standard dialogs), from Debian's Qt translations, beside the
# program as Qt travels with it on Windows.
set(KELVORA_QT_FRENCH /usr/share/qt6/translations/qtbase_fr.qm CACHE FILEPATH
    "Qt's French translation (Debian's qt6-translations-l10n)")
if(EXISTS ${KELVORA_QT_FRENCH})
    file(COPY ${KELVORA_QT_FRENCH} DESTINATION ${KELVORA_OUTPUT_DIR}/translations)
else()
    message(WARNING "${KELVORA_QT_FRENCH} absent: Qt's buttons will be in English "
        "(scripts/install-deps.sh installs qt6-translations-l10n)")
endif()
