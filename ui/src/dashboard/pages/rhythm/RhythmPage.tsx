import type { PageProps } from '../../shell/drawerRequest';
import { PagePlaceholder } from '../../shell/PagePlaceholder';

export function RhythmPage(props: PageProps) {
  return <PagePlaceholder {...props} />;
}
