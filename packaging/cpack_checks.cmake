# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_LINEWRIGHT_SOURCE_RESOURCES)
  message(FATAL_ERROR "This build compiles in its source folder (LINEWRIGHT_SOURCE_RESOURCES=ON); "
    "a package must find its files by its own location only. Configure with "
    "-DLINEWRIGHT_SOURCE_RESOURCES=OFF and build again.")
endif()
