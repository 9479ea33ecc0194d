# The optional vault templates travel with the programs as the migrations do: copied into the
# programs' folder by the build and installed beside them, where
# installed_vault_templates_dir() looks for them. No templates are shipped; a folder
# "templates" here (with "global" and "project" inside) is all it takes to ship some.
set(ORVA_VAULT_TEMPLATES_SOURCE ${CMAKE_CURRENT_LIST_DIR}/templates)
if(IS_DIRECTORY ${ORVA_VAULT_TEMPLATES_SOURCE})
  file(GLOB_RECURSE ORVA_VAULT_TEMPLATE_FILES CONFIGURE_DEPENDS ${ORVA_VAULT_TEMPLATES_SOURCE}/*)
  set(ORVA_VAULT_TEMPLATES_OUTPUT_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vault_templates)
  add_custom_target(orva_vault_templates ALL
                    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ORVA_VAULT_TEMPLATES_SOURCE}
                            ${ORVA_VAULT_TEMPLATES_OUTPUT_DIR}
                    DEPENDS ${ORVA_VAULT_TEMPLATE_FILES}
                    COMMENT "Copying the vault templates")
  add_dependencies(orva_client_sdk orva_vault_templates)
  install(DIRECTORY ${ORVA_VAULT_TEMPLATES_SOURCE}/ DESTINATION ${CMAKE_INSTALL_BINDIR}/vault_templates)
endif()
