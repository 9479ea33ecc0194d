# The migration files travel with the programs, in the data folder "migrations" where
# installed_migrations_dir() looks for them.
quillbox_data_folder(migrations ${CMAKE_CURRENT_LIST_DIR}/migrations)
