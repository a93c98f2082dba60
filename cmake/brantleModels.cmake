# The models that come with brantle: models/ of the source tree (CODE.model,
# CODE.md and index.tsv), installed under share/brantle/models. The programs
# find them there relative to their own folder; programs and the Python
# module of the build tree find the source tree's folder.

set(BRANTLE_MODELS_DIR ${CMAKE_INSTALL_DATADIR}/brantle/models)
if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR} OR IS_ABSOLUTE ${BRANTLE_MODELS_DIR})
  set(brantle_bin_to_models ${CMAKE_INSTALL_FULL_DATADIR}/brantle/models)
else()
  file(RELATIVE_PATH brantle_bin_to_models /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BRANTLE_MODELS_DIR})
endif()
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/lemmatise/bundledModels.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRANTLE_BUILD_TREE=\"${PROJECT_BINARY_DIR}\";BRANTLE_SOURCE_MODELS=\"${PROJECT_SOURCE_DIR}/models\";BRANTLE_BIN_TO_MODELS=\"${brantle_bin_to_models}\"")

# An empty or missing models/ installs nothing; the programs then say that
# they found no models.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/models/ DESTINATION ${BRANTLE_MODELS_DIR} OPTIONAL
  FILES_MATCHING PATTERN "*.model" PATTERN "*.md" PATTERN "index.tsv")
