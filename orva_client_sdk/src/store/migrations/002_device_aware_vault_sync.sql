-- The lookups of device-aware vault synchronisation: vaults by their folder and pages by
-- vault and relative path (the tables themselves are in 001_initial). Idempotent like
-- 001_initial, in one immediate transaction.

BEGIN IMMEDIATE;

CREATE INDEX IF NOT EXISTS idx_vaults_root_path ON vaults (root_path);
CREATE INDEX IF NOT EXISTS idx_vault_pages_vault_path ON vault_pages (vault_id, rel_path);

COMMIT;
