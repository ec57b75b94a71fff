import type { PageProps } from '../../shell/drawerRequest';
import { PagePlaceholder } from '../../shell/PagePlaceholder';

export function ReportsPage(props: PageProps) {
  return <PagePlaceholder {...props} />;
}
