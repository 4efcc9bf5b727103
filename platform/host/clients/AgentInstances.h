#pragma once

// Instances of the distributed-cluster and cloud-application agents, each with the type that the
// instance was configured as (tables distributedClusterInstance and cloudAppsInstance).

class DistributedClusterInstance {
  public:
    DistributedClusterInstance(int instanceId, void* context)
        : m_instanceId(instanceId), m_context(context) {}

    // 0 with the cluster type; non-zero (type untouched) when the instance is unknown or cannot be read.
    int getClusterType(int& clusterType) const;

  private:
    int m_instanceId;
    [[maybe_unused]] void* m_context;
};

class CloudAppsInstance {
  public:
    CloudAppsInstance(int instanceId, void* context) : m_instanceId(instanceId), m_context(context) {}

    // 0 with the cloud application type; non-zero (type untouched) when the instance is unknown or cannot
    // be read.
    int getInstanceType(int& instanceType) const;

  private:
    int m_instanceId;
    [[maybe_unused]] void* m_context;
};
