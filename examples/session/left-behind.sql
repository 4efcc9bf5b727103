-- The tables where the host keeps audit records and alerts.
SELECT name AS "audit and alert tables" FROM sqlite_master
 WHERE type = 'table' AND (name LIKE '%audit%' OR name LIKE '%alert%') ORDER BY name;
