# The migration files travel with the programs: copied into the programs' folder by the
# build and installed beside them, where installed_migrations_dir() looks for them.
file(GLOB ORVA_MIGRATION_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/migrations/*.sql)
set(ORVA_MIGRATIONS_OUTPUT_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/migrations)
set(ORVA_MIGRATION_COPIES "")
foreach(file ${ORVA_MIGRATION_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${ORVA_MIGRATIONS_OUTPUT_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVA_MIGRATIONS_OUTPUT_DIR}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file}
                             ${ORVA_MIGRATIONS_OUTPUT_DIR}/${name}
                     DEPENDS ${file}
                     COMMENT "Copying migration ${name}")
  list(APPEND ORVA_MIGRATION_COPIES ${ORVA_MIGRATIONS_OUTPUT_DIR}/${name})
endforeach()
add_custom_target(orva_store_migrations ALL DEPENDS ${ORVA_MIGRATION_COPIES})
add_dependencies(orva_client_sdk orva_store_migrations)
install(FILES ${ORVA_MIGRATION_FILES} DESTINATION ${CMAKE_INSTALL_BINDIR}/migrations)
