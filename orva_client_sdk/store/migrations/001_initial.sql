-- The shared database of the ORVA suite: the core records.
--
-- Every statement may run again, or in two processes at once, without harm: each table is
-- created whole here (never extended later with ADD COLUMN) and every index is created only
-- when missing. The file runs in one immediate transaction, so a second process that starts
-- on the same new file waits for the first one and then finds everything in place.
--
-- Columns that may name a row that does not exist (messages of an unknown conversation,
-- executions of a missing definition) carry no foreign key: every store connection switches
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

COMMIT;
