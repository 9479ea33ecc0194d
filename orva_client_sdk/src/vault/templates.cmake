# The optional vault templates travel with the programs as the migrations do, in the data
# folder "vault_templates" where installed_vault_templates_dir() looks for them. No templates
# are shipped; a folder "templates" here (with "global" and "project" inside) is all it takes.
quillbox_data_folder(vault_templates ${CMAKE_CURRENT_LIST_DIR}/templates)
