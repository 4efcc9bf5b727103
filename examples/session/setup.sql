-- Users and their rights: bob may change storage policy 2 (right 226); alice may manage the media agents
-- 101 and 102 that write the policy's copies; root is an administrator.
INSERT INTO secUser (id, name) VALUES (1, 'alice'), (2, 'bob'), (3, 'root');
INSERT INTO secAdministrator (userId) VALUES (3);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES
    (2, 17, 2, 226),
    (1, 11, 101, 8),
    (1, 11, 102, 8);
-- A storage policy with two copies and a data path for each (policy 1 holds the subclients of no policy).
INSERT INTO archGroup (id, name) VALUES (2, 'Daily backups');
INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (1, 2, 1, 'Primary'), (2, 2, 2, 'Offsite');
INSERT INTO MMDataPath (CopyId, HostClientId, Flag) VALUES (1, 101, 1), (2, 102, 1);
-- An open console session of bob's.
INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (10, 2, 1);
SELECT U.name AS user, R.entityType, R.entityId, R.permission
  FROM secEntityRight R JOIN secUser U ON U.id = R.userId ORDER BY U.name, R.entityType, R.entityId;
