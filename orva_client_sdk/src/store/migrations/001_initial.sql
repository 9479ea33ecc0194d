-- The shared database of the ORVA suite: every table that the applications require.
--
-- Every statement may run again, or in two processes at once, without harm: each table is
-- created whole here (never extended later with ADD COLUMN) and every index is created only
-- when missing. The file runs in one immediate transaction, so a second process that starts
-- on the same new file waits for the first one and then finds everything in place.
--
-- All the required tables are here, in the same transaction as schema_migrations: a process
-- that finds schema_migrations no longer bootstraps, meets the migration lock of a run that
-- is still applying later files and checks the tables at once, so they must all be present
-- from the moment schema_migrations is.
--
-- Columns that may name a row that does not exist (messages of an unknown conversation,
-- executions of a missing definition, vaults and pages received from the cloud service whose
-- project or vault has no local row) carry no foreign key: every store connection switches
-- enforcement on, and such a reference would make those writes fail.

BEGIN IMMEDIATE;

CREATE TABLE IF NOT EXISTS schema_migrations (
    version TEXT PRIMARY KEY NOT NULL,
    applied_at TEXT
);

CREATE TABLE IF NOT EXISTS projects (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    name TEXT DEFAULT '',
    root_path TEXT,
    created_at TEXT,
    updated_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_projects_updated_at ON projects (updated_at);

CREATE TABLE IF NOT EXISTS conversations (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    project_id TEXT,
    title TEXT DEFAULT 'New Conversation',
    created_at TEXT,
    updated_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_conversations_created_at ON conversations (created_at);

CREATE TABLE IF NOT EXISTS messages (
    id TEXT PRIMARY KEY NOT NULL,
    conversation_id TEXT,
    role TEXT,
    content TEXT,
    created_at TEXT,
    version INTEGER DEFAULT 1,
    deleted INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_messages_conversation
    ON messages (conversation_id, created_at);

CREATE TABLE IF NOT EXISTS workflow_definitions (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    project_id TEXT,
    name TEXT,
    description TEXT,
    workflow_json TEXT DEFAULT '{}',
    version INTEGER DEFAULT 1,
    created_device_id TEXT,
    created_module_id TEXT,
    created_at TEXT,
    updated_at TEXT,
    sync_state TEXT DEFAULT 'local',
    deleted INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_workflow_definitions_updated_at
    ON workflow_definitions (updated_at);

CREATE TABLE IF NOT EXISTS workflow_executions (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT DEFAULT 'local',
    name TEXT,
    graph_json TEXT DEFAULT '{}',
    state TEXT DEFAULT 'draft',
    created_at TEXT,
    updated_at TEXT,
    workflow_definition_id TEXT,
    workflow_definition_version INTEGER,
    device_id TEXT,
    module_id TEXT,
    status TEXT,
    result_json TEXT,
    error TEXT
);
CREATE INDEX IF NOT EXISTS idx_workflow_executions_updated_at
    ON workflow_executions (updated_at);
CREATE INDEX IF NOT EXISTS idx_workflow_executions_definition
    ON workflow_executions (workflow_definition_id, updated_at);

-- The local event queue. `id` is the queue order and handle; `event_id` identifies an event
-- across devices and is unique among the rows that have one (imported rows have none).
CREATE TABLE IF NOT EXISTS sync_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT DEFAULT 'local',
    event_type TEXT,
    entity_type TEXT,
    entity_id TEXT,
    payload_json TEXT DEFAULT '{}',
    created_at TEXT,
    pushed INTEGER DEFAULT 0,
    event_id TEXT UNIQUE,
    source_device_id TEXT,
    parent_event_id TEXT,
    retry_count INTEGER DEFAULT 0,
    last_error TEXT,
    applied INTEGER DEFAULT 0,
    applied_at TEXT,
    entity_version INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_sync_events_pending ON sync_events (user_id, pushed, id);

CREATE TABLE IF NOT EXISTS tool_results (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT,
    conversation_id TEXT,
    project_id TEXT,
    tool_name TEXT,
    parameters_json TEXT,
    result_json TEXT,
    success INTEGER,
    requested_device_id TEXT,
    executed_device_id TEXT,
    requested_module_id TEXT,
    executed_module_id TEXT,
    approval_id TEXT,
    started_at TEXT,
    completed_at TEXT,
    sync_state TEXT DEFAULT 'local'
);

CREATE TABLE IF NOT EXISTS module_registry_entries (
    module_id TEXT PRIMARY KEY NOT NULL,
    json TEXT,
    updated_at TEXT
);

-- The suite-wide audit trail of the other applications (this program writes its own table).
CREATE TABLE IF NOT EXISTS audit_log (
    id TEXT PRIMARY KEY NOT NULL,
    user_id TEXT,
    device_id TEXT,
    module_id TEXT,
    action TEXT,
    target TEXT,
    details_json TEXT,
    created_at TEXT
);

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
