// The media library's mount-path client, for scale-out storage pools: it builds a pool (its disk library
// on the nodes' disks, its storage policy with a primary copy, the pool row), adds a block of nodes,
// refreshes the nodes, and takes disk operations on the drives of a node. A refused request answers 1 or
// more with the media library's error code and message in the response (fields 1 and 2). A test may force
// an operation's answer through managers::forceResult ("TWMMmountPath::operation").
#pragma once

namespace App {
class GenericResp;
class ScaleoutConfigRequest;
class ScaleoutStorageDiskOperationReq;
}  // namespace App

class TWMMmountPath {
  public:
    explicit TWMMmountPath(int option) : m_option(option) {}

    // Operation 1 creates the pool named by the request's policy entity; 2 adds the request's nodes as a
    // block, 3 refreshes them, any other operation is accepted for an existing pool.
    int createScaleOutStoragePoolRequest(App::ScaleoutConfigRequest& request, App::GenericResp& response);
    // Queues the disk operation for the drive, which must be a drive of the named node.
    int submitScaleOutStorageDiskOperationReq(App::ScaleoutStorageDiskOperationReq& request,
                                              App::GenericResp& response);

  private:
    [[maybe_unused]] int m_option;
};
