-- Knowledge vaults, synchronisation between devices, and the records that other devices'
-- changes need. Idempotent like 001_initial: each table is created whole, indexes only when
-- missing, all in one immediate transaction.
--
-- Vaults and pages received from the cloud service may name a project or vault that has no
-- local row, so `vaults.project_id` and `vault_pages.vault_id` carry no foreign key.

BEGIN IMMEDIATE;

CREATE TABLE IF NOT EXISTS vaults (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    vault_type TEXT,
    project_id TEXT,
    name TEXT,
    root_path TEXT,
    created_device_id TEXT,
    created_module_id TEXT,
    created_at TEXT,
    updated_at TEXT,
    sync_state TEXT DEFAULT 'local',
    archived INTEGER DEFAULT 0,
    deleted INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_vaults_root_path ON vaults (root_path);

CREATE TABLE IF NOT EXISTS vault_pages (
    id TEXT PRIMARY KEY NOT NULL,
    vault_id TEXT,
    address TEXT,
    page_type TEXT,
    title TEXT,
    rel_path TEXT,
    content TEXT,
    frontmatter_json TEXT,
    summary TEXT,
    word_count INTEGER DEFAULT 0,
    created_device_id TEXT,
    created_module_id TEXT,
    created_conversation_id TEXT,
    created_at TEXT,
    updated_device_id TEXT,
    updated_module_id TEXT,
    updated_at TEXT,
    version INTEGER DEFAULT 1,
    sync_state TEXT DEFAULT 'local',
    deleted INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_vault_pages_vault_path ON vault_pages (vault_id, rel_path);

CREATE TABLE IF NOT EXISTS artifacts (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    project_id TEXT,
    artifact_type TEXT,
    title TEXT,
    body TEXT,
    created_device_id TEXT,
    created_module_id TEXT,
    created_at TEXT,
    updated_at TEXT,
    version INTEGER DEFAULT 1,
    sync_state TEXT DEFAULT 'local',
    deleted INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS sync_conflicts (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT,
    entity_type TEXT,
    entity_id TEXT,
    local_version INTEGER,
    remote_version INTEGER,
    local_payload_json TEXT,
    remote_payload_json TEXT,
    conflict_type TEXT DEFAULT 'modify_modify',
    status TEXT DEFAULT 'open',
    created_at TEXT
);

-- How far each device has pushed and pulled.
CREATE TABLE IF NOT EXISTS device_sync_state (
    device_id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT,
    last_pull_cursor TEXT,
    last_push_at TEXT,
    last_pull_at TEXT,
    updated_at TEXT
);

-- One project's folder on each device (the same project lies in different places).
CREATE TABLE IF NOT EXISTS project_device_paths (
    project_id TEXT NOT NULL,
    device_id TEXT NOT NULL,
    root_path TEXT,
    updated_at TEXT,
    PRIMARY KEY (project_id, device_id)
);

-- Entities deleted on some device, kept so that a late upsert does not bring them back.
CREATE TABLE IF NOT EXISTS tombstones (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT,
    entity_type TEXT,
    entity_id TEXT,
    deleted_device_id TEXT,
    event_id TEXT,
    deleted_at TEXT
);

COMMIT;
