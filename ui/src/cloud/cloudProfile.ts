// The account's row of the cloud `profiles` table: whether onboarding was
// completed on another device, and its answers.
import { cloudClient, isCloudConfigured } from './cloudClient';

export interface CloudProfileRead {
  completed: boolean;
  onboardingData: Record<string, unknown>;
}

export interface CloudProfileRecord {
  authUserId: string;
  email?: string | null;
  displayName?: string | null;
  onboardingCompleted: boolean;
  onboardingData?: Record<string, unknown> | null;
}

function plainObject(value: unknown): Record<string, unknown> {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return {};
  return Object.keys(value).length > 0 ? (value as Record<string, unknown>) : {};
}

export async function readCloudProfile(authUserId: string): Promise<CloudProfileRead | null> {
  if (!isCloudConfigured) return null;
  const { data, error } = await cloudClient
    .from('profiles')
    .select('onboarding_completed,onboarding_data')
    .eq('auth_user_id', authUserId)
    .limit(1)
    .maybeSingle();
  if (error) {
    console.error('[CLOUD_PROFILE] Failed to read onboarding flag:', error);
    return null;
  }
  if (!data) return null;
  const row = data as { onboarding_completed?: unknown; onboarding_data?: unknown };
  const onboardingData = plainObject(row.onboarding_data);
  const hasData = Object.keys(onboardingData).length > 0;
  if (row.onboarding_completed && !hasData) {
    console.warn('[CLOUD_PROFILE] Ignoring completed onboarding flag without onboarding_data.');
  }
  return { completed: Boolean(row.onboarding_completed) && hasData, onboardingData };
}

export async function upsertCloudProfile(record: CloudProfileRecord): Promise<void> {
  if (!isCloudConfigured) return;
  const onboardingData = plainObject(record.onboardingData);
  try {
    const { error } = await cloudClient.from('profiles').upsert(
      {
        auth_user_id: record.authUserId,
        email: record.email ?? null,
        display_name: record.displayName ?? null,
        onboarding_completed: record.onboardingCompleted && Object.keys(onboardingData).length > 0,
        onboarding_data: onboardingData,
        updated_at: new Date().toISOString(),
      },
      { onConflict: 'auth_user_id' },
    );
    if (error) console.error('[CLOUD_PROFILE] Upsert failed:', error);
  } catch (err) {
    console.error('[CLOUD_PROFILE] Upsert failed:', err);
  }
}
